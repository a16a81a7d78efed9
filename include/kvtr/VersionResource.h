#pragma once
// The version resource of a report module: "name=value" lines (FileVersion, ProductVersion,
// InternalName, OriginalFilename) in a section of the library file of their own, read from the
// file without loading it, as the version of a Windows library is.

#include <elf.h>

#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

/// The name of the section that holds the resource.
#define KVTR_VERSION_SECTION ".kvtr_version"

namespace kvtr {

/// The resource text of the 64-bit ELF library at path; empty when the file cannot be read or
/// has no resource.
inline std::string ReadVersionResource(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_shentsize != sizeof(Elf64_Shdr)
        || header.e_shstrndx >= header.e_shnum)
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    file.seekg(static_cast<std::streamoff>(header.e_shoff));
    if (!file.read(reinterpret_cast<char*>(sections.data()), static_cast<std::streamsize>(sections.size() * sizeof(Elf64_Shdr))))
        return {};
    const auto contents = [&file](const Elf64_Shdr& section) {
        std::string bytes(section.sh_size, '\0');
        file.seekg(static_cast<std::streamoff>(section.sh_offset));
        if (section.sh_type == SHT_NOBITS || !file.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            bytes.clear();
        return bytes;
    };
    const std::string names = contents(sections[header.e_shstrndx]);
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_name >= names.size() || std::string_view(names.c_str() + section.sh_name) != KVTR_VERSION_SECTION)
            continue;
        std::string text = contents(section);
        // The resource is a C string: what follows its end is padding.
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    return {};
}

/// The value of one line ("FileVersion") of a resource text; empty when it has no such line.
inline std::string VersionValue(std::string_view resource, std::string_view name)
{
    while (!resource.empty()) {
        const std::size_t end = resource.find('\n');
        const std::string_view line = resource.substr(0, end);
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == '=')
            return std::string(line.substr(name.size() + 1));
        resource = end == std::string_view::npos ? std::string_view() : resource.substr(end + 1);
    }
    return {};
}

} // namespace kvtr
