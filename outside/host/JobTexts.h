#pragma once
// How a job of the work queue and its runs read for a person, in the interface languages: the
// same texts in the host's work queue window and in its terminal listing (in English there).

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"

#include <string>
#include <vector>

namespace kvtr::host {

/// When a job runs next (UTF-8): its next run moment, "立即" for a job that runs as soon as it
/// can, or "" for a job that runs no more.
std::string NextRunText(const demodb::JobRecord& job, demodb::Language language);

/// Why a failed job failed; "" for a job that did not fail.
std::string FailureText(const demodb::JobRecord& job);

/// The moment a run was due at; "立即" for a run made as soon as it could be.
std::string ScheduledText(const demodb::JobRun& run, demodb::Language language);

/// What else a person needs to know of a run, joined by "; ": that it was missed, which run it
/// repeats (found among runsOfJob), its error, its note, and that its outputs were removed.
std::string RunNoteText(const demodb::JobRun& run, const std::vector<demodb::JobRun>& runsOfJob, demodb::Language language);

/// True when a job can be cancelled: it waits or repeats, a run of it is under way, or a run of
/// it (a run again) waits.
bool CanCancel(const demodb::JobRecord& job, const std::vector<demodb::JobRun>& runsOfJob);

/// True when a run has ended, so it can be run again.
bool HasEnded(const demodb::JobRun& run);

} // namespace kvtr::host
