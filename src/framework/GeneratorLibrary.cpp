#include "framework/GeneratorLibrary.h"

#include "platform/forms/TApplication.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <sys/utsname.h>

namespace kvtr {

namespace {

// One run shared between the caller and the worker: the worker may outlive the caller's wait.
struct RunState {
    IAutomation* Generator = nullptr;
    Variant Parameters;
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    bool Raised = false;
    AnsiString Failure;
};

void RunJob(const std::shared_ptr<RunState>& state)
{
    bool raised = false;
    AnsiString failure;
    try {
        std::vector<Variant> args{state->Parameters};
        state->Generator->Invoke("RunJob", args);
    } catch (const std::exception& error) {
        raised = true;
        failure = error.what();
    } catch (...) {
        raised = true;
        failure = "the report generator raised an unknown error";
    }
    const std::lock_guard<std::mutex> hold(state->Lock);
    state->Raised = raised;
    state->Failure = failure;
    state->Finished = true;
    state->Done.notify_all();
}

// The operating system's version as major.minor.build; one old system version must keep a
// library once loaded.
bool KeepsLibrariesLoaded()
{
    utsname name{};
    return ::uname(&name) == 0 && AnsiString(name.release) == "4.90.73010104";
}

void Unload(void* handle)
{
    if (!KeepsLibrariesLoaded())
        ::dlclose(handle);
}

AnsiString JobErrorOf(IAutomation& generator)
{
    try {
        std::vector<Variant> none;
        const Variant text = generator.Invoke("GetJobError", none);
        return text.IsEmptyOrNull() ? AnsiString() : text.ToString();
    } catch (const std::exception& error) {
        // A generator that cannot tell its error still ran; what went wrong asking is the error.
        return AnsiString("GetJobError: ") + error.what();
    }
}

} // namespace

GeneratorOutcome RunGenerator(const AnsiString& library, const Variant& parameters, std::chrono::milliseconds timeLimit)
{
    GeneratorOutcome outcome;
    ::dlerror();
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        outcome.Failure = reason ? reason : library.c_str();
        return outcome;
    }
    auto entry = reinterpret_cast<GeneratorEntryProc>(::dlsym(handle, GeneratorEntryName));
    IAutomation* generator = nullptr;
    try {
        generator = entry ? entry() : nullptr;
    } catch (const std::exception& error) {
        outcome.Failure = error.what();
    } catch (...) {
        outcome.Failure = "the generator could not be made";
    }
    if (!generator) {
        outcome.Result = GeneratorOutcome::Status::NoEntry;
        Unload(handle);
        return outcome;
    }

    auto state = std::make_shared<RunState>();
    state->Generator = generator;
    state->Parameters = parameters;
    std::thread worker(RunJob, state);
    // While it waits, this thread does what the generator hands to it (a library that draws or
    // opens windows must do so here), but takes no input from the person.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    std::unique_lock<std::mutex> hold(state->Lock);
    while (!state->Finished && std::chrono::steady_clock::now() < deadline) {
        hold.unlock();
        Application->ProcessNonInputEvents();
        hold.lock();
        state->Done.wait_for(hold, std::chrono::milliseconds(10), [&] { return state->Finished; });
    }
    if (!state->Finished) {
        hold.unlock();
        // The worker still runs inside the library: neither its object nor the library may go.
        worker.detach();
        outcome.Result = GeneratorOutcome::Status::TimedOut;
        return outcome;
    }
    hold.unlock();
    worker.join();

    outcome.Result = state->Raised ? GeneratorOutcome::Status::Raised : GeneratorOutcome::Status::Finished;
    outcome.Failure = state->Failure;
    outcome.JobError = JobErrorOf(*generator);
    delete generator;
    Unload(handle);
    return outcome;
}

} // namespace kvtr
