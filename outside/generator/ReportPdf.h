#pragma once
// The cost report on pages: a PDF file, or a printer.

#include "generator/CostReport.h"
#include "generator/ReportPages.h"

#include <QPainter>
#include <QString>

#include <memory>

class QPagedPaintDevice;

namespace kvtr::generator {

class GlyphCache;

/// Paints the pages of a report on a device one at a time, as a ReportPager hands them on:
/// each page's printable area scaled to fit the device's, with the footer and sign-in blocks
/// marked "every page" and "page n of m" at the foot of every page.
class ReportPainter {
public:
    /// Starts painting on the device the pages of frame (see ReportFrame), pages of them.
    /// Raises ECostError when the device cannot be painted on. frame must outlive the painter.
    ReportPainter(QPagedPaintDevice& device, const ReportLayout& frame, demodb::Language language, int pages);
    ~ReportPainter();
    ReportPainter(const ReportPainter&) = delete;
    ReportPainter& operator=(const ReportPainter&) = delete;
    /// Paints the page with the index (from 0) on a page of its own.
    void Paint(const ReportPage& page, int index);
    /// Ends painting: the device's last page is done.
    void End();

private:
    QPagedPaintDevice& m_device;
    const ReportLayout& m_frame;
    demodb::Language m_language;
    int m_pages;
    qreal m_scale = 1;
    std::unique_ptr<GlyphCache> m_glyphs;
    QPainter m_painter;
};

/// Paints the pages of LayOutReport (see ReportPages.h) on the device. Returns the number of
/// pages; raises ECostError when the device cannot be painted on.
int PaintReport(const CostReport& report, QPagedPaintDevice& device);

/// Writes the PDF file of a report held in memory on A4 pages (ReportPageLayout); raises
/// ECostError when it cannot be written. Returns the number of pages.
int WriteReportPdf(const CostReport& report, const QString& path);

} // namespace kvtr::generator
