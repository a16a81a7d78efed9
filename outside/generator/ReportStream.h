#pragma once
// The report's files written one main item at a time, so that a report of any number of main
// items is made in about the memory of its cost model and one main item.

#include "generator/CostReport.h"

#include <QtGlobal>

#include <cstdint>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace kvtr::generator {

/// What writing a report's files found.
struct WrittenReport {
    std::int64_t Rows = 0;             ///< component rows of all main items
    int MainItems = 0;
    int Pages = 0;
    std::vector<qreal> ColumnWidths;   ///< of the main items' tables on the pages
};

/// Writes report.csv, report.html and report.pdf of the stream into folder (which exists). The
/// main items are passed over three times: the first writes the CSV and HTML files as each main
/// item is made and measures the columns of the pages' tables; the second lays the pages out
/// only to count them (every page says "page n of m"); the third lays them out again and paints
/// each page into the PDF as soon as it is full. Files appear whole or not at all. Raises
/// ECostError when a file cannot be written. Texts are measured in the report's fonts: runs on
/// the application's thread of a QGuiApplication.
WrittenReport WriteReportFiles(CostReportStream& stream, const std::string& folder);

/// Paints the pages of a report that WriteReportFiles wrote on a device (a printer), one at a
/// time. Raises ECostError when the device cannot be painted on.
void PaintReportPages(CostReportStream& stream, const WrittenReport& written, QPagedPaintDevice& device);

} // namespace kvtr::generator
