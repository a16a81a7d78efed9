#pragma once
// The cost report on pages: a PDF file, or a printer.

#include "generator/CostReport.h"

#include <QImage>
#include <QString>

#include <vector>

class QPagedPaintDevice;

namespace kvtr::generator {

/// Paints the pages of LayOutReport (see ReportPages.h) on the device, each page's printable area
/// scaled to fit the device's, with the footer and sign-in blocks marked "every page" and
/// "page n of m" at the foot of every page. Returns the number of pages; raises ECostError when
/// the device cannot be painted on.
int PaintReport(const CostReport& report, QPagedPaintDevice& device);

/// Writes the PDF file on A4 pages (ReportPageLayout); raises ECostError when it cannot be
/// written. Returns the number of pages.
int WriteReportPdf(const CostReport& report, const QString& path);

/// The same for callers that made the web page's chart pictures too: the pages draw their charts
/// from the report itself, so the pictures are not used.
inline int WriteReportPdf(const CostReport& report, const std::vector<QImage>& /*charts*/, const QString& path)
{
    return WriteReportPdf(report, path);
}

} // namespace kvtr::generator
