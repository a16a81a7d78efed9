// kvtrreport: makes the reports of queued jobs with the generator library beside this program.
//   kvtrreport [--lang 936|950|437] JOBID...
// The jobs are read from the work queue of the installation ($KVTR_HOME, else ~/.kvtr58); each
// report lands in <installation>/Reports/<JOBID>/.

#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "demodb/VariantJson.h"

#include "platform/runtime/CodePage.h"

#include <kvtr/Automation.h>

#include <QApplication>

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kvtr;

// The generator takes its text parameters as wide strings, so each UTF-8 text is converted before
// it is wrapped.
Variant Wide(const std::string& utf8)
{
    return Variant(Utf8ToWide(utf8));
}

// The parameter array of a queued job run by the server: flag 0, so no window opens.
Variant ParametersOf(const demodb::JobRecord& job, const std::string& codePage)
{
    // The report kind is passed upper-cased, so "cost" becomes "COST". Bytes are cast to unsigned
    // char first, so toupper is safe for bytes above 127.
    std::string kind = job.ReportKind;
    for (char& c : kind)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The twelve elements keep a fixed order. The job key gets "0001" appended, and the job's
    // values go in as a variant built from their JSON.
    return VarArrayOf({Wide(job.JobId), Wide(""), Wide(job.Company), Wide(job.Submitter), Wide(job.DbName),
                       demodb::VariantFromJson(job.Values), Variant(0), Wide(kind), Wide(job.JobKey + "0001"), Variant(0),
                       Variant(1), Wide(codePage)});
}

std::string JobError(IAutomation& generator)
{
    // GetJobError takes no arguments and returns the generator's last error text, which is empty
    // when there is none.
    std::vector<Variant> none;
    return WideToUtf8(generator.Invoke("GetJobError", none).ToWide());
}

// Runs one job; false when its report could not be made.
bool RunOne(IAutomation& generator, const demodb::JobQueue& queue, const std::string& id, const std::string& codePage)
{
    // Find returns an empty result for an id that is not in the queue. That id is printed through
    // TerminalText before it goes to stderr.
    const auto job = queue.Find(id);
    if (!job) {
        std::fprintf(stderr, "kvtrreport: there is no job %s in the work queue\n", demodb::TerminalText(id).c_str());
        return false;
    }
    try {
        std::vector<Variant> args{ParametersOf(*job, codePage)};
        // RunJob returns the folder the report was written to, and that folder is printed on
        // stdout as "id: folder".
        const std::string folder = WideToUtf8(generator.Invoke("RunJob", args).ToWide());
        std::printf("%s: %s\n", id.c_str(), folder.c_str());
        // A job that made its report can still leave an error text. It is shown as a warning, and
        // the job still counts as made.
        if (const std::string warning = JobError(generator); !warning.empty())
            std::fprintf(stderr, "kvtrreport: %s: %s\n", id.c_str(), warning.c_str());
        return true;
    } catch (const std::exception& e) {
        // After an exception, the generator's own error text is preferred, and the exception's
        // message is used only when that text is empty.
        const std::string error = JobError(generator);
        std::fprintf(stderr, "kvtrreport: %s: %s\n", id.c_str(), (error.empty() ? e.what() : error.c_str()));
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string codePage = "936";
    std::vector<std::string> ids;
    for (int i = 1; i < argc; ++i) {
        // A trailing "--lang" with no value fails this test and falls into the next branch, which
        // prints usage and exits with 2.
        if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc) {
            codePage = argv[++i];
        } else if (argv[i][0] == '-' || std::strcmp(argv[i], "--help") == 0) {
            std::fputs("usage: kvtrreport [--lang 936|950|437] JOBID...\n", stderr);
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        } else {
            ids.emplace_back(argv[i]);
        }
    }
    if (ids.empty()) {
        std::fputs("usage: kvtrreport [--lang 936|950|437] JOBID...\n", stderr);
        return 2;
    }
    // With no display available, the offscreen platform lets QApplication start headless. A
    // QT_QPA_PLATFORM the user has already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // A non-empty KVTR_REGISTRY skips activating the installation's own registry.
    const char* registry = std::getenv("KVTR_REGISTRY");
    if (!registry || !*registry)
        demodb::Installation().Activate();

    // The generator library is looked up beside the real executable, found through /proc/self/exe,
    // and not in the working folder.
    const std::string library = (std::filesystem::canonical("/proc/self/exe").parent_path() / "KVTR58S.so").string();
    void* handle = dlopen(library.c_str(), RTLD_NOW);
    // When dlopen fails, handle is null and dlsym is never called. Either way, dlerror gives the
    // reason for the step that failed.
    const auto factory = handle ? reinterpret_cast<IAutomation* (*)()>(dlsym(handle, "GetSvrController")) : nullptr;
    if (!factory) {
        std::fprintf(stderr, "kvtrreport: cannot load the generator %s: %s\n", library.c_str(), dlerror());
        return 1;
    }
    try {
        const demodb::DemoDatabase db(demodb::RegisteredDatabasePath());
        const demodb::JobQueue queue(db);
        std::unique_ptr<IAutomation> generator(factory());
        bool allMade = true;
        for (const std::string& id : ids)
            allMade = RunOne(*generator, queue, id, codePage) && allMade;
        return allMade ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kvtrreport: %s\n", e.what());
        return 1;
    }
}
