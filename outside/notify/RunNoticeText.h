#pragma once
// The title and text by which a run's recipients are told what happened to it.

#include "notify/RunNotice.h"

#include <string>

namespace kvtr::notify {

/// One line naming the job, the run and the outcome, in the notice's language (UTF-8):
/// "报表作业 J0000003 第 2 次运行完成".
std::string NoticeTitle(const RunNotice& notice);

/// The message (UTF-8, lines separated by "\n"): the job, its program and the run number, then
/// the row count and the report folder, or the reason of a failure, or that an empty report is
/// not sent; a missed run adds that it ran late because no server ran at its run moment.
std::string NoticeBody(const RunNotice& notice);

} // namespace kvtr::notify
