// kvtrjobs: lists the jobs in the work queue of a demo database.
//   kvtrjobs [--request] [DATABASE]
// Without DATABASE: the database the installation's server uses (its registry's "Database",
// else demo.db of the installation folder: $KVTR_HOME, else ~/.kvtr58).

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    using namespace kvtr::demodb;
    JobListing listing = JobListing::Summary;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--request") == 0) {
            listing = JobListing::WithRequest;
        } else if (std::strcmp(argv[i], "--help") == 0 || argv[i][0] == '-') {
            std::fputs("usage: kvtrjobs [--request] [DATABASE]\n", stderr);
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        } else {
            path = argv[i];
        }
    }
    if (path.empty()) {
        // The queue is in the database the server of the installation writes to.
        const char* registry = std::getenv("KVTR_REGISTRY");
        if (!registry || !*registry)
            Installation().Activate();
        path = RegisteredDatabasePath();
    }
    try {
        std::fputs(ListJobs(path, listing).c_str(), stdout);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvtrjobs: %s\n", e.what());
        return 1;
    }
}
