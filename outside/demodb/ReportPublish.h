#pragma once
// The report folders of a job: every run writes a folder of its own under
// <installation>/Reports/<job>.runs/, and <installation>/Reports/<job> is a symbolic link to the
// run folder that is the job's report. Switching the link is one rename, so readers see either
// the old report or the new one whole, never a mix of both.

#include <string>

namespace kvtr::demodb {

/// A new, empty folder for a run's report files: <installation>/Reports/<jobName>.runs/<prefix>-
/// <time>-<pid>-<random>. Raises EInOutError when it cannot be made.
std::string NewRunFolder(const std::string& installation, const std::string& jobName, const std::string& prefix);

/// Makes folder (made by NewRunFolder) the job's report: the link Reports/<jobName> points to it
/// from now on. A folder of an earlier layout at that place is kept among the runs. Folders of
/// earlier direct runs (prefix "r") that are no longer the report are removed, as are run folders
/// left behind by runs that stopped half-way more than a day ago. Raises EInOutError when the
/// link cannot be put into place.
void PublishReport(const std::string& installation, const std::string& jobName, const std::string& folder);

} // namespace kvtr::demodb
