// The built module shows its host exactly one symbol: the export GetController. Anything else in
// its dynamic symbol table (the type information of library templates, say) could bind to, or be
// bound by, another library of the host's process. Its version resource names its build.

#include "infra/Edition.h"

#include <kvtr/VersionResource.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

std::string BuiltModule()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    return std::string(dir ? dir : ".") + "/Kvtr58C.so";
}

} // namespace

TEST(ModuleExports, GetControllerIsTheOnlyDefinedDynamicSymbol)
{
    const std::string command = "nm -D --defined-only '" + BuiltModule() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;

    // Each line is "address type name"; the name is the last word.
    std::vector<std::string> names;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t last = line.find_last_of(' ');
        if (!line.empty())
            names.push_back(last == std::string::npos ? line : line.substr(last + 1));
    }
    EXPECT_EQ(names, std::vector<std::string>{"GetController"}) << output;
}

TEST(ModuleExports, VersionResourceNamesTheBuild)
{
    const std::string resource = kvtr::ReadVersionResource(BuiltModule());
    ASSERT_FALSE(resource.empty()) << BuiltModule() << " has no section " << KVTR_VERSION_SECTION;
    EXPECT_EQ(kvtr::VersionValue(resource, "FileVersion"), kvtr::Edition::FileVersion) << resource;
    EXPECT_EQ(kvtr::VersionValue(resource, "ProductVersion"), kvtr::Edition::FileVersion) << resource;
    EXPECT_EQ(kvtr::VersionValue(resource, "OriginalFilename"), "Kvtr58C.so") << resource;
    EXPECT_EQ(kvtr::VersionValue(resource, "Version"), "") << "a name is matched whole";
    EXPECT_EQ(kvtr::ReadVersionResource("/nonexistent/Kvtr58C.so"), "");
}
