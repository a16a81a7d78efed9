// kvtrpublish FILE... [--home DIR | --area DIR]: publishes built libraries in the server's file
// area, from where the clients' downloader fetches them when their copy differs.

#include "downloader/FileArea.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::string area;
    std::vector<std::string> files;
    // With repeated --home or --area options, the last one wins.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--home" || arg == "--area") && i + 1 < argc) {
            const std::string folder = argv[++i];
            area = arg == "--home" ? kvtr::downloader::FileAreaOf(folder) : folder;
        } else if (arg == "--help" || arg == "-h" || arg.rfind("--", 0) == 0) {
            std::fprintf(arg == "--help" || arg == "-h" ? stdout : stderr,
                         "usage: kvtrpublish FILE... [--home DIR | --area DIR]\n"
                         "Publishes each file in the server's file area (default: Server/Files/ of the installation).\n");
            // Help exits with 0, a usage error with 2.
            return arg == "--help" || arg == "-h" ? 0 : 2;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: kvtrpublish FILE... [--home DIR | --area DIR]\n");
        return 2;
    }
    // Without an option, the area comes from the registry or the installation.
    if (area.empty())
        area = kvtr::downloader::DefaultFileArea();
    int failures = 0;
    for (const std::string& file : files) {
        // Each file is published independently, so one failure does not stop the rest.
        try {
            const kvtr::downloader::Manifest published = kvtr::downloader::Publish(file, area);
            std::printf("%s: %s %s sha256 %s\n", file.c_str(), area.c_str(), published.Modify.c_str(), published.Sha256.c_str());
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kvtrpublish: %s\n", error.what());
            ++failures;
        }
    }
    // The program exits with 1 when any file failed.
    return failures == 0 ? 0 : 1;
}
