#pragma once

#include "demodb/DemoDatabase.h"

#include <string>

namespace kvtr::notify {

/// What happened to one run of a queued job, as its recipients are told. Texts are UTF-8.
struct RunNotice {
    std::string JobId;
    int RunNo = 0;
    std::string Program;
    std::string Submitter;
    enum class Outcome { Finished, Empty, Failed } Kind = Outcome::Finished;
    int Rows = 0;
    std::string ReportFolder; ///< where the run's report files are
    std::string Error;        ///< why the run failed
    std::string Remarks;      ///< what a finished run could not do besides (main items left out of a partial report)
    bool Missed = false;      ///< due while no server ran, so it ran late
    std::string Scheduled;    ///< the run moment it was due at, "YYYY-MM-DD hh:mm:ss"; "" for at once
    demodb::Language Language = demodb::Language::Chs;
};

} // namespace kvtr::notify
