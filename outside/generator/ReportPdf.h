#pragma once
// The cost report on pages: a PDF file, or a printer.

#include "generator/CostReport.h"

#include <QImage>
#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace kvtr::generator {

/// Lays the report out on the device's pages (A4 for a PDF): a new page for each main item
/// when the report asks for it, the footer and sign-in blocks marked "every page" at the foot
/// of every page, the others once after the last main item, and the page number.
/// Returns the number of pages.
int PaintReport(const CostReport& report, const std::vector<QImage>& charts, QPagedPaintDevice& device);

/// Writes the PDF file; raises ECostError when it cannot be written.
int WriteReportPdf(const CostReport& report, const std::vector<QImage>& charts, const QString& path);

} // namespace kvtr::generator
