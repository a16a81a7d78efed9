#pragma once
// Running a report's generator library inside this process: load it, take its generator object,
// run one job under a time limit, read the generator's error text and unload it again.

#include <kvtr/Automation.h>

#include <chrono>

namespace kvtr {

/// The export of a generator library: a new generator object, owned (and deleted) by the caller.
///   extern "C" kvtr::IAutomation* GetSvrController();
using GeneratorEntryProc = IAutomation* (*)();
inline constexpr const char* GeneratorEntryName = "GetSvrController";

/// What one run of a generator gave.
struct GeneratorOutcome {
    enum class Status {
        Finished,  ///< RunJob returned
        Raised,    ///< RunJob raised; Failure holds its text
        NotLoaded, ///< the library could not be loaded; Failure holds the loader's reason
        NoEntry,   ///< the library lacks GetSvrController, or it gave no object
        TimedOut,  ///< RunJob did not return in time; the run was abandoned
    };
    Status Result = Status::NotLoaded;
    AnsiString Failure;
    /// GetJobError after a run that ended (Finished or Raised); empty when all went well.
    AnsiString JobError;
};

/// Loads library, calls RunJob with parameters as its one argument and then GetJobError, frees
/// the generator object and unloads the library. RunJob runs on a worker thread; when it has not
/// returned within timeLimit the caller gets TimedOut and the run is abandoned: the worker is
/// left to itself, and its object and library stay in memory because it may still use them.
GeneratorOutcome RunGenerator(const AnsiString& library, const Variant& parameters,
                              std::chrono::milliseconds timeLimit);

} // namespace kvtr
