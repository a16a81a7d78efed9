#include "generator/CostReportGenerator.h"

#include "generator/ReportJob.h"

#include "platform/runtime/CodePage.h"

namespace kvtr::generator {

CostReportGenerator::CostReportGenerator()
{
    AddMethod("RunJob", [this](std::vector<Variant>& args) { return RunJob(args); });
    AddMethod("GetJobError", [this](std::vector<Variant>&) { return Variant(Utf8ToWide(m_jobError)); });
}

Variant CostReportGenerator::RunJob(std::vector<Variant>& args)
{
    m_jobError.clear();
    try {
        if (args.size() != 1)
            throw ECostError("RunJob takes one argument, the job's parameter array");
        const JobOutcome outcome = RunReportJob(JobParameters::FromVariant(args[0]));
        m_jobError = outcome.Warning;
        return Variant(Utf8ToWide(outcome.Folder));
    } catch (const std::exception& e) {
        m_jobError = std::string("the cost report could not be made: ") + e.what();
        throw;
    }
}

} // namespace kvtr::generator
