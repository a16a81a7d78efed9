#pragma once
// The automation object of the report generator library: RunJob and GetJobError.

#include <kvtr/Automation.h>

#include <string>

namespace kvtr::generator {

struct JobParameters;

/// RunJob(parameters) makes the report of one job (see ReportJob.h) and raises when it
/// cannot; RunJobInto(parameters, folder) makes it into the folder given, records nothing and
/// answers [rows, main items, warning] (the queue runner publishes and records it itself); GetJobError() answers, as a wide string, why the last run failed or what it could
/// not do besides, empty when all went well.
class CostReportGenerator : public AutomationObject {
public:
    CostReportGenerator();

    const std::string& JobError() const { return m_jobError; }

private:
    Variant RunJob(std::vector<Variant>& args);
    Variant RunJobInto(std::vector<Variant>& args);
    /// Opens the report viewer on the report of a direct query, when a person sits at a screen.
    void ShowReport(const JobParameters& parameters, const std::string& folder);
    void OpenViewer(const JobParameters& parameters, const std::string& job, const std::string& folder);

    std::string m_jobError; // UTF-8
};

} // namespace kvtr::generator
