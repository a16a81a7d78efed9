/*
 * Writes a report's CSV, HTML and PDF files from a CostReportStream, and paints its pages on a
 * printer. WriteReportFiles streams each main item into the CSV and HTML files through PieceFile
 * while it measures the table columns. It then counts the pages with a pager that paints nothing.
 * Finally PaintPages lays the pages out again and a ReportPainter paints each one into the PDF.
 * The column widths and page count it returns let PaintReportPages rebuild the same frame later.
 */
#include "generator/ReportStream.h"

#include "generator/ReportCsv.h"
#include "generator/ReportHtml.h"
#include "generator/ReportPages.h"
#include "generator/ReportPdf.h"

#include <QPdfWriter>
#include <QSaveFile>

#include <filesystem>

namespace kvtr::generator {
namespace {

/// A report file written piece by piece beside its place and put there whole when it is done.
class PieceFile {
public:
    explicit PieceFile(const std::string& path)
        : m_path(path)
        , m_file(QString::fromStdString(path))
    {
        // QSaveFile writes to a temporary file, so a PieceFile destroyed without Commit leaves
        // nothing at path. This happens, for example, when an exception unwinds it.
        if (!m_file.open(QIODevice::WriteOnly))
            Fail();
    }
    void Write(const QByteArray& bytes)
    {
        // A short write counts as a failure, as do a failed open and a failed commit. Each raises
        // ECostError naming the path and Qt's error string.
        if (m_file.write(bytes) != bytes.size())
            Fail();
    }
    void Commit()
    {
        if (!m_file.commit())
            Fail();
    }

private:
    [[noreturn]] void Fail() const
    {
        throw ECostError("the report file " + m_path + " cannot be written: " + m_file.errorString().toStdString());
    }

    std::string m_path;
    QSaveFile m_file;
};

// The pages laid out again and painted as each is full.
int PaintPages(CostReportStream& stream, const ReportLayout& frame, int pages, QPagedPaintDevice& device)
{
    const CostReport& head = stream.Head();
    ReportPainter painter(device, frame, head.Language, pages);
    // The pager calls back with each page once it is full. The painter was opened with the counted
    // total, and it starts a new device page for each index above 0.
    ReportPager pager(head, stream.MainItems(), frame, [&](ReportPage& page, int index) { painter.Paint(page, index); });
    stream.ForEachSection([&](const MainItemSection& section, int index) { pager.Place(section, index); });
    const int painted = pager.Finish();
    painter.End();
    return painted;
}

void WritePdf(CostReportStream& stream, const ReportLayout& frame, int pages, const std::string& path)
{
    // Written beside its place and renamed into it, so a half-written file is never taken for the report.
    const std::string temporary = path + ".part";
    {
        // The writer is destroyed at the closing brace, so the PDF is finished before it is
        // renamed.
        QPdfWriter writer(QString::fromStdString(temporary));
        writer.setResolution(static_cast<int>(PageUnitsPerInch));
        writer.setPageLayout(ReportPageLayout());
        writer.setTitle(stream.Head().Title() + " " + stream.Head().JobId);
        writer.setCreator(QStringLiteral("KVTR58S"));
        PaintPages(stream, frame, pages, writer);
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw ECostError("the report file " + path + " cannot be put into place");
    }
}

} // namespace

WrittenReport WriteReportFiles(CostReportStream& stream, const std::string& folder)
{
    const CostReport& head = stream.Head();
    WrittenReport written;
    written.MainItems = stream.MainItems();

    PieceFile csv(folder + "/report.csv");
    PieceFile html(folder + "/report.html");
    csv.Write(CsvHead(head));
    html.Write(HtmlHead(head, written.MainItems));
    ColumnMeasure columns(head.Language);
    stream.ForEachSection([&](const MainItemSection& section, int index) {
        csv.Write(CsvSection(section));
        html.Write(HtmlSection(head, section, index));
        columns.Add(section);
        written.Rows += static_cast<std::int64_t>(section.Lines.size());
    });
    csv.Write(CsvFoot(head));
    html.Write(HtmlFoot(head));
    html.Commit();
    csv.Commit();

    written.ColumnWidths = columns.Widths();
    const ReportLayout frame = ReportFrame(head, written.ColumnWidths);
    {
        // With an empty callback this pass only counts pages, so the PDF pass can print the total
        // on every page.
        ReportPager counter(head, written.MainItems, frame, {});
        stream.ForEachSection([&](const MainItemSection& section, int index) { counter.Place(section, index); });
        written.Pages = counter.Finish();
    }
    WritePdf(stream, frame, written.Pages, folder + "/report.pdf");
    return written;
}

void PaintReportPages(CostReportStream& stream, const WrittenReport& written, QPagedPaintDevice& device)
{
    // The frame is rebuilt from the widths measured when the files were written, so the pages get
    // the same column widths and page total as the PDF.
    const ReportLayout frame = ReportFrame(stream.Head(), written.ColumnWidths);
    PaintPages(stream, frame, written.Pages, device);
}

} // namespace kvtr::generator
