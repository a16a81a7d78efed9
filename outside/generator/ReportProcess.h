#pragma once
// A client's run of the generator (a direct query, a design or web report run) made in a report
// process of its own: the host's process never draws a report in another thread, and a run that
// takes too long is stopped for good instead of being left running beside the host.

#include "generator/ReportJob.h"

#include <optional>
#include <string>

namespace kvtr::generator {

/// The program that makes reports apart (kvtrserver, run with --worker): beside the generator
/// library, else beside the running program; none when neither has one.
std::optional<std::string> ReportProgramFor(const std::string& library);

/// The time a client's run may take: "GeneratorTimeLimit" of "[Client Components]" in the
/// client settings (QuorvelC.ini in the registry's ClientPath), 120 s when not set; the run
/// is stopped two seconds before, so the client hears why rather than abandoning it.
int ClientRunSeconds();

/// Runs the job like RunReportJob, with the report made by program loading library, stopped
/// after timeLimit seconds. A run that fails or is stopped is recorded as failed with the
/// job (its reason), and raises ECostError with that reason.
JobOutcome RunReportJobApart(const JobParameters& parameters, const Variant& rawParameters, const std::string& program,
                             const std::string& library, int timeLimit);

} // namespace kvtr::generator
