#include "generator/ReportJob.h"

#include "generator/CostChart.h"
#include "generator/GeneratorSettings.h"
#include "generator/ReportPages.h"
#include "generator/ReportStream.h"
#include "demodb/ReportPublish.h"

#include "demodb/DemoDatabase.h"
#include "demodb/Installation.h"
#include "demodb/JobQueue.h"
#include "demodb/VariantJson.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/TIniFile.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace kvtr::generator {
namespace fs = std::filesystem;
namespace {

constexpr int DataCodePage = 936;

enum OutputFlag { ReportFile = 1, Html = 2, DirectPrint = 4 };

std::string TextOf(const Variant& value)
{
    return VariantText(value, DataCodePage).toStdString();
}

void WriteWhole(const std::string& path, const QByteArray& bytes)
{
    // QSaveFile writes a temporary file beside the target and renames it into place on commit.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ECostError("the report file " + path + " cannot be written: " + file.errorString().toStdString());
}

QString CompanyName(const demodb::DemoDatabase& db, const std::string& company, demodb::Language language)
{
    demodb::SqlStatement query = db.Prepare("SELECT MC002, MC003 FROM CMSMC WHERE MC001 = ?1");
    query.Bind(1, company);
    if (!query.Step())
        return QString::fromStdString(company);
    const std::string english = query.Text(1);
    return QString::fromStdString(language == demodb::Language::Eng && !english.empty() ? english : query.Text(0));
}

// The output choices stored with the job (environment row 13); a job that is not in the queue
// asks for the report file only.
int OutputFlagsOf(const demodb::DemoDatabase& db, const std::string& jobId)
{
    if (jobId.empty())
        return ReportFile;
    const auto job = demodb::JobQueue(db).Find(jobId);
    if (!job)
        return ReportFile;
    try {
        const Variant env = demodb::VariantFromJson(job->Environment);
        if (env.IsArray() && env.HighBound() >= 13 && env[13].Type() == VarType::Integer && (env[13].ToInt() & 7) != 0)
            return env[13].ToInt() & 7;
    } catch (const Exception&) {
        // A stored environment that cannot be read leaves the default choice.
    }
    return ReportFile;
}

/// The "[Report Output]" section of the server settings: where report files are copied to,
/// in which format, and the printer of direct prints.
struct OutputSettings {
    std::string Folder;
    std::string Format = "PDF";
    std::string Printer;
};

OutputSettings ReadOutputSettings(const std::string& installation)
{
    OutputSettings settings;
    const std::string path = demodb::Installation(installation).ServerIniPath();
    if (!fs::exists(path))
        return settings;
    const TIniFile ini(path);
    settings.Folder = ini.ReadString("Report Output", "ReportFolder", "");
    settings.Format = ini.ReadString("Report Output", "ReportFormat", "PDF");
    settings.Printer = ini.ReadString("Report Output", "Printer", "");
    return settings;
}

std::string CopyTo(const std::string& source, const std::string& folder, const std::string& name)
{
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string target = (fs::path(folder) / name).string();
    QFile in(QString::fromStdString(source));
    if (error || !in.open(QIODevice::ReadOnly))
        return "the report file cannot be copied to " + folder;
    // Copied in blocks: a large report's file is never read whole. The copy appears complete or not at all.
    QSaveFile out(QString::fromStdString(target));
    bool copied = out.open(QIODevice::WriteOnly);
    while (copied && !in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        copied = !(block.isEmpty() && in.error() != QFileDevice::NoError) && out.write(block) == block.size();
    }
    if (!copied || !out.commit()) {
        const QString reason = out.error() != QFileDevice::NoError ? out.errorString() : in.errorString();
        return "the report file " + target + " cannot be written: " + reason.toStdString();
    }
    return {};
}

// Prints the report's pages again, main item by main item, as the PDF file has them.
std::string PrintReport(CostReportStream& stream, const WrittenReport& written, const std::string& printerName)
{
    if (printerName.empty())
        return "direct print was asked for, but no printer is configured (Printer= in [Report Output] of QuorvelS.ini)";
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printerName));
    if (info.isNull())
        return "direct print was asked for, but the printer \"" + printerName + "\" is not known on this computer";
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(stream.Head().Title() + " " + stream.Head().JobId);
    // The paper and margins of the PDF, so that the printed pages are the PDF's pages.
    printer.setPageLayout(ReportPageLayout());
    try {
        PaintReportPages(stream, written, printer);
    } catch (const ECostError& e) {
        return std::string("direct print to \"") + printerName + "\" failed: " + e.what();
    }
    return {};
}

std::string JoinWarnings(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    return b.empty() ? a : a + "; " + b;
}

std::string HonourOutputFlags(int flags, const OutputSettings& settings, const std::string& folder, const std::string& jobName,
                              CostReportStream& stream, const WrittenReport& written)
{
    std::string warning;
    if (!settings.Folder.empty()) {
        std::string format = settings.Format;
        for (char& c : format)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (format != "pdf" && format != "html" && format != "csv")
            format = "pdf";
        if (flags & ReportFile)
            warning = JoinWarnings(warning, CopyTo(folder + "/report." + format, settings.Folder, "KVTR58_" + jobName + "." + format));
        if ((flags & Html) && !((flags & ReportFile) && format == "html"))
            warning = JoinWarnings(warning, CopyTo(folder + "/report.html", settings.Folder, "KVTR58_" + jobName + ".html"));
    }
    if (flags & DirectPrint)
        warning = JoinWarnings(warning, PrintReport(stream, written, settings.Printer));
    return warning;
}

} // namespace

namespace {

// An integer element; anything that is no number counts as 0.
int NumberOf(const Variant& value)
{
    try {
        return value.IsEmptyOrNull() ? 0 : value.ToInt();
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

JobParameters JobParameters::FromVariant(const Variant& parameters)
{
    if (!parameters.IsArray())
        throw ECostError("the job parameters are not an array");
    const int low = parameters.LowBound();
    const int count = parameters.HighBound() - low + 1;
    const auto at = [&](int i) -> const Variant& { return parameters[low + i]; };
    JobParameters p;
    if (count == 12) {
        p.JobId = TextOf(at(0));
        p.ExtName = TextOf(at(1));
        p.CompanyId = TextOf(at(2));
        p.UserId = TextOf(at(3));
        p.DbName = TextOf(at(4));
        p.Values = at(5);
        p.Flag = NumberOf(at(6));
        p.ReportKind = TextOf(at(7));
        p.JobKey = TextOf(at(8));
        p.ProductId = NumberOf(at(9));
        p.RunFlag = NumberOf(at(10));
        if (const std::string page = TextOf(at(11)); !page.empty())
            p.InterfaceCodePage = page;
    } else if (count == 7) {
        p.JobId = TextOf(at(0));
        p.CompanyId = TextOf(at(1));
        p.UserId = TextOf(at(2));
        p.Values = at(3);
        p.DbName = TextOf(at(4));
        p.JobKey = TextOf(at(5));
        p.ProductId = NumberOf(at(6));
        p.ReportKind = "B";
    } else {
        throw ECostError("the job parameters have " + std::to_string(count) + " elements; 12 (or 7 for kind B) are expected");
    }
    return p;
}

std::string ReportFolderOf(const std::string& installation, const std::string& jobId)
{
    std::string name = jobId;
    if (name.empty()) {
        name = "direct-" + QDateTime::currentDateTime().toString("yyyyMMddhhmmss").toStdString() + "-" + std::to_string(getpid());
    } else {
        const bool plain = name.size() <= 64 && name != "." && name != ".."
            && std::all_of(name.begin(), name.end(), [](char c) {
                   return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
               });
        if (!plain)
            throw ECostError("the job identifier \"" + demodb::TerminalText(jobId) + "\" cannot name a report folder");
    }
    return installation + "/Reports/" + name;
}

void EnsureGuiApplication()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(app))
            throw ECostError("the report's charts need a QApplication; this process has another kind of application object");
        return;
    }
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The application object lives as long as the process; its arguments must too.
    static int* argc = new int(1);
    static char** argv = new char*[2]{new char[8]{'K', 'V', 'T', 'R', '5', '8', 'S', '\0'}, nullptr};
    new QApplication(*argc, argv);
}

JobOutcome MakeReportFiles(const JobParameters& parameters, const std::string& folder, const std::string& jobName)
{
    const ReportConditions conditions = ReportConditions::FromValues(parameters.Values, DataCodePage);
    const std::string installation = demodb::Installation::DefaultFolder();
    EnsureGuiApplication();

    demodb::DemoDatabase db(demodb::RegisteredDatabasePath());
    const BomData data = BomData::Load(db);
    ReportContext context;
    context.Language = demodb::LanguageOfCodePage(parameters.InterfaceCodePage);
    context.Company = CompanyName(db, parameters.CompanyId, context.Language);
    context.JobId = QString::fromStdString(parameters.JobId);
    context.User = QString::fromStdString(parameters.UserId);
    context.Today = QDate::currentDate().toString("yyyyMMdd").toStdString();
    const GeneratorSettings generatorSettings = GeneratorSettings::Read(installation);
    context.OnFailedItem = generatorSettings.OnFailedItem;
    context.MaxRows = generatorSettings.MaxReportRows;
    // Every main item is costed here; its rows are made again for each file as it is written.
    CostReportStream stream(data, conditions, context);

    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw ECostError("the report folder " + folder + " cannot be made: " + error.message());
    // Text layout and printing use the application's timers: they run on its thread.
    WrittenReport written;
    RunOnGuiThread([&] { written = WriteReportFiles(stream, folder); });
    JobOutcome outcome{folder, static_cast<int>(written.Rows), written.MainItems, {}};
    const CostReport& head = stream.Head();
    WriteWhole(folder + "/report.txt", ReportSummary(written.Rows, written.MainItems, static_cast<int>(head.Failures.size())));
    // Main items left out of a partial report are named with the outcome too, so that the run's
    // history and its notification say which ones failed and why.
    for (const FailedItem& failure : head.Failures)
        outcome.Warning = JoinWarnings(outcome.Warning, (failure.Item + ": " + failure.Reason).toStdString());

    const int flags = OutputFlagsOf(db, parameters.JobId);
    const auto settings = ReadOutputSettings(installation);
    RunOnGuiThread([&] {
        outcome.Warning = JoinWarnings(outcome.Warning, HonourOutputFlags(flags, settings, folder, jobName, stream, written));
    });
    return outcome;
}

JobOutcome RunReportJob(const JobParameters& parameters)
{
    const std::string installation = demodb::Installation::DefaultFolder();
    const std::string published = ReportFolderOf(installation, parameters.JobId);
    const std::string jobName = fs::path(published).filename().string();
    // Every run writes a folder of its own; the job's report becomes the new one in one step,
    // so a run that stops half-way never mixes its files with those of an earlier run.
    const std::string folder = demodb::NewRunFolder(installation, jobName, "r");
    JobOutcome outcome;
    try {
        outcome = MakeReportFiles(parameters, folder, jobName);
    } catch (const std::exception& e) {
        std::error_code ignored;
        fs::remove_all(folder, ignored); // a half-made report is of no use to anyone
        if (!parameters.JobId.empty()) {
            demodb::DemoDatabase db(demodb::RegisteredDatabasePath());
            demodb::JobQueue(db).RecordFailure(parameters.JobId, e.what(), Now());
        }
        throw;
    }
    demodb::PublishReport(installation, jobName, folder);
    outcome.Folder = published;
    if (!parameters.JobId.empty()) {
        demodb::DemoDatabase db(demodb::RegisteredDatabasePath());
        demodb::JobQueue(db).RecordReport(parameters.JobId, published, outcome.Rows, Now());
    }
    return outcome;
}

} // namespace kvtr::generator
