/*
 * Turns work-queue records into the texts a person reads, for both the host window and the
 * terminal listing, and decides whether a job can be cancelled or a run run again.
 */
#include "host/JobTexts.h"

#include "host/HostWords.h"

namespace kvtr::host {

namespace {

// Converts the host word to UTF-8 so it can be joined with the records' std::string fields.
std::string Word(demodb::Language language, HostWord word)
{
    return HostQText(language, word).toStdString();
}

} // namespace

std::string NextRunText(const demodb::JobRecord& job, demodb::Language language)
{
    // A job with no next run gives an empty text; a next run that is present but empty means as
    // soon as possible.
    if (!job.NextRun)
        return {};
    return job.NextRun->empty() ? Word(language, HostWord::AtOnce) : *job.NextRun;
}

std::string FailureText(const demodb::JobRecord& job)
{
    return job.State == demodb::JobState::Failed ? job.Outcome.value_or(std::string()) : std::string();
}

std::string ScheduledText(const demodb::JobRun& run, demodb::Language language)
{
    return run.Scheduled.empty() ? Word(language, HostWord::AtOnce) : run.Scheduled;
}

std::string RunNoteText(const demodb::JobRun& run, const std::vector<demodb::JobRun>& runsOfJob, demodb::Language language)
{
    std::vector<std::string> parts;
    if (run.Missed)
        parts.push_back(Word(language, HostWord::Missed));
    // The repeated run is found by id among runsOfJob and shown by its run number; an id not in
    // that list adds no part.
    if (run.RerunOf)
        for (const demodb::JobRun& other : runsOfJob)
            if (other.RunId == *run.RerunOf)
                parts.push_back(HostQText(language, HostWord::RerunOf).arg(other.RunNo).toStdString());
    if (run.Error && !run.Error->empty())
        parts.push_back(*run.Error);
    if (run.Note && !run.Note->empty())
        parts.push_back(*run.Note);
    if (run.Removed)
        parts.push_back(Word(language, HostWord::OutputsRemoved));
    std::string text;
    // "; " goes only between parts, so a run with just an error reads as that error alone.
    for (const std::string& part : parts)
        text += (text.empty() ? "" : "; ") + part;
    return text;
}

bool CanCancel(const demodb::JobRecord& job, const std::vector<demodb::JobRun>& runsOfJob)
{
    if (job.State == demodb::JobState::Queued || job.State == demodb::JobState::Running)
        return true;
    for (const demodb::JobRun& run : runsOfJob)
        if (run.State == demodb::RunState::Waiting)
            return true;
    return false;
}

bool HasEnded(const demodb::JobRun& run)
{
    return run.State != demodb::RunState::Waiting && run.State != demodb::RunState::Running;
}

} // namespace kvtr::host
