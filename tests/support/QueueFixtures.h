#pragma once
// Runs of the work queue recorded as its runner records them, and waiting for windows that
// follow the queue on a timer: for the tests of what shows the queue.

#include "demodb/JobQueue.h"
#include "demodb/JobRuns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace kvtr::test {

/// Records a run as the queue's runner does: added waiting, then claimed and ended as run says.
inline long long RecordRun(const demodb::DemoDatabase& db, demodb::JobRun run)
{
    demodb::JobRuns runs(db);
    demodb::JobRun added = run;
    added.State = demodb::RunState::Waiting;
    run.RunId = runs.AddRun(added);
    runs.Claim(run.RunId, "runner", 0, run.Started.value_or(run.Scheduled));
    runs.Finish(run);
    return run.RunId;
}

/// A job that waits for its next run (none: it runs no more) after count runs, as the runner
/// leaves it.
inline void SetNextRun(const demodb::DemoDatabase& db, const std::string& job, const std::optional<std::string>& next, int count)
{
    demodb::JobRuns runs(db);
    runs.StartJobRun(job, next, count);
    runs.SetJobState(job, next ? demodb::JobState::Queued : demodb::JobState::Finished);
}

/// A job whose run failed for reason, as the runner or a client's run records it.
inline void FailJob(const demodb::DemoDatabase& db, const std::string& job, const std::string& reason)
{
    demodb::JobQueue(db).RecordFailure(job, reason, 45688.4); // 2025-01-31 09:36
}

/// Lets the event loop run (the windows' timers) until done() holds or the time is up.
template <typename Condition>
bool WaitFor(Condition done, int ms = 6000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return done();
}

} // namespace kvtr::test
