/*
 * A window that lists the current user's jobs from the work queue, with each job's runs, and shows
 * the chosen report page by page from its PDF or, failing that, its HTML. Choosing a job in the
 * table, a run in the list, or a timer tick while the window is shown leads into ShowJob or
 * ReloadJobs; these read the database, fill the table and run list, and end in ShowRun. ShowRun
 * loads the files through ShowFiles or shows a message through Clear. Both end in ShowPage, which
 * hands page and zoom to the ReportPageView and sets the buttons. Saving and printing look up the
 * shown report's file again through CurrentFile, or print the loaded PDF or document.
 */
#include "queuemanager/ReportViewerWindow.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QHeaderView>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace kvtr::queuemanager {

namespace {

// A page of a report paged from its HTML: A4 at 96 dots per inch.
constexpr double PageWidth = 794;
// Page height in pixels at 96 dots per inch; the HTML document is paginated into bands of this
// height, and paintEvent shows band n by shifting up n times this value.
constexpr double PageHeight = 1123;
constexpr double PageMargin = 48;
// At a zoom of 100 % a page is as large as on paper, on a screen of 96 dots per inch.
constexpr double ScreenDotsPerPoint = 96.0 / 72.0;
// A page is printed as a picture of the PDF's page at the printer's resolution, but at most this
// one: enough for sharp text, and an A4 page stays a picture of about 35 MB.
constexpr double MaxPrintDpi = 300;
// At most 25 million pixels for the on-screen picture of a PDF page; at 4 bytes a pixel that is
// the 100 MB named in PaintPdfPage.
constexpr double MaxViewPixels = 25e6;
// Zoom limits for SetZoom. Steps of 1.25 from 1.0 reach 3.81, then 4.77, which is clamped to 4;
// downwards 0.8, 0.64 ... 0.262, then 0.2097, which is clamped to 0.25.
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;
// 64 MiB (67,108,864 bytes); LoadHtml refuses a larger HTML file, so the report counts as missing.
constexpr qint64 MaxReportBytes = 64 << 20;

// Each value indexes its row of WordTable in the same order, and wWordCount sizes the table; a new
// word needs its enum value and its row at the same position.
enum Words {
    wTitle, wJobs, wJob, wProgram, wState, wSubmitted, wSummary, wPrevious, wNext, wZoomIn, wZoomOut, wPrint,
    wSavePdf, wSaveHtml, wSaveCsv, wClose, wNoReport, wNoJob, wSaved, wNotSaved, wNoFile, wPrinted, wPage, wRefresh,
    wRuns, wNewest, wRunItem, wAtOnce, wRemoved, wNextRun, wWaitingAt, wWaitingNow, wRunningNow, wFailedBecause,
    wCancelledJob, wRunRemoved, wRunWaiting, wRunRunning, wRunFailed, wRunNoReport, wCancelJob, wRunAgain,
    wJobCancelled, wRunQueued, wNoRunToRepeat, wSummaryRows, wSummaryFailed, wNotPrinted, wWordCount
};

// Simplified Chinese, Traditional Chinese, English.
const std::array<std::array<const char16_t*, 3>, wWordCount> WordTable = {{
    {u"报表查看", u"報表查看", u"Report viewer"},
    {u"我的工作", u"我的工作", u"My work"},
    {u"工作编号", u"工作編號", u"Work"},
    {u"程序", u"程式", u"Program"},
    {u"状态", u"狀態", u"State"},
    {u"送出时间", u"送出時間", u"Submitted at"},
    {u"摘要", u"摘要", u"Summary"},
    {u"上一页", u"上一頁", u"Previous"},
    {u"下一页", u"下一頁", u"Next"},
    {u"放大", u"放大", u"Zoom in"},
    {u"缩小", u"縮小", u"Zoom out"},
    {u"打印", u"列印", u"Print"},
    {u"另存 PDF", u"另存 PDF", u"Save PDF"},
    {u"另存 HTML", u"另存 HTML", u"Save HTML"},
    {u"另存 CSV", u"另存 CSV", u"Save CSV"},
    {u"关闭", u"關閉", u"Close"},
    {u"找不到工作 %1 的报表。", u"找不到工作 %1 的報表。", u"The report of work %1 cannot be found."},
    {u"请在左边选择一个工作。", u"請在左邊選擇一個工作。", u"Choose a work on the left."},
    {u"已保存到 %1", u"已儲存到 %1", u"Saved to %1"},
    {u"无法保存到 %1: %2", u"無法儲存到 %1: %2", u"Cannot save to %1: %2"},
    {u"此报表没有 %1 文件。", u"此報表沒有 %1 檔案。", u"This report has no %1 file."},
    {u"已送往打印机。", u"已送往印表機。", u"Sent to the printer."},
    {u"第 %1 / %2 页", u"第 %1 / %2 頁", u"Page %1 of %2"},
    {u"刷新", u"重新整理", u"Refresh"},
    {u"运行:", u"執行:", u"Runs:"},
    {u"最新报表", u"最新報表", u"Newest report"},
    {u"第 %1 次  %2  %3", u"第 %1 次  %2  %3", u"Run %1  %2  %3"},
    {u"立即", u"立即", u"at once"},
    {u"输出已删除", u"輸出已刪除", u"outputs removed"},
    {u"下次运行: %1", u"下次執行: %1", u"next run: %1"},
    {u"工作 %1 排队中, 将于 %2 运行。", u"工作 %1 排隊中, 將於 %2 執行。", u"Work %1 is waiting; it runs at %2."},
    {u"工作 %1 排队中, 将尽快运行。", u"工作 %1 排隊中, 將盡快執行。", u"Work %1 is waiting; it runs as soon as the server can."},
    {u"工作 %1 正在运行, 完成后即可查看报表。", u"工作 %1 正在執行, 完成後即可查看報表。", u"Work %1 is running; its report shows when it is done."},
    {u"工作 %1 失败: %2", u"工作 %1 失敗: %2", u"Work %1 failed: %2"},
    {u"工作 %1 已取消, 没有报表。", u"工作 %1 已取消, 沒有報表。", u"Work %1 was cancelled; it has no report."},
    {u"第 %1 次运行的输出已被删除。", u"第 %1 次執行的輸出已被刪除。", u"The outputs of run %1 were removed."},
    {u"第 %1 次运行排队中, 将于 %2 运行。", u"第 %1 次執行排隊中, 將於 %2 執行。", u"Run %1 is waiting; it runs at %2."},
    {u"第 %1 次运行正在进行。", u"第 %1 次執行正在進行。", u"Run %1 is running."},
    {u"第 %1 次运行失败: %2", u"第 %1 次執行失敗: %2", u"Run %1 failed: %2"},
    {u"第 %1 次运行没有报表 (%2)。", u"第 %1 次執行沒有報表 (%2)。", u"Run %1 has no report (%2)."},
    {u"取消作业", u"取消作業", u"Cancel job"},
    {u"再次运行", u"再次執行", u"Run again"},
    {u"工作 %1 已取消, 不再运行。", u"工作 %1 已取消, 不再執行。", u"Work %1 is cancelled; it runs no more."},
    {u"工作 %1 的第 %2 次运行已再次排队, 为第 %3 次。", u"工作 %1 的第 %2 次執行已再次排隊, 為第 %3 次。",
     u"Run %2 of work %1 is queued again as run %3."},
    {u"没有已结束的运行可以再次运行。", u"沒有已結束的執行可以再次執行。", u"No run of this work has ended, so none can run again."},
    {u"%1 行, 主件 %2 个", u"%1 行, 主件 %2 個", u"%1 rows, %2 main items"},
    {u", %1 个主件无法计算", u", %1 個主件無法計算", u", %1 main items failed"},
    {u"无法打印到所选的打印机。", u"無法列印到所選的印表機。", u"The report cannot be printed on the printer chosen."},
}};

// True on Qt's offscreen platform, where no dialog can be shown; the default prompts then answer
// as if the person cancelled.
bool Offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// The two prompts SaveAs and Print use, held in one function-local static so SetViewerPrompts can
// replace them for every window at once.
ViewerPrompts& Prompts()
{
    static ViewerPrompts prompts{
        [](const QString& caption, const QString& suggested, const QString& filter) {
            // An empty path ends SaveAs without saving or a message.
            return Offscreen() ? QString() : QFileDialog::getSaveFileName(nullptr, caption, suggested, filter);
        },
        [](QPrinter& printer, QWidget* parent) {
            // Returning false makes Print stop before anything is sent to the printer.
            if (Offscreen())
                return false;
            QPrintDialog dialog(&printer, parent);
            return dialog.exec() == QDialog::Accepted;
        }};
    return prompts;
}

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// Copies a report file to the chosen path whole: the target appears complete or not at all.
bool CopyWhole(const QString& source, const QString& target, QString& error)
{
    // Any failure puts the device's message into error for the status line and leaves the target
    // untouched.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    // QSaveFile writes into a temporary file and replaces the target only on commit; cancelWriting
    // discards it.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    // Copies in blocks of 64 KiB so a large report is not held in memory at once.
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        // An empty block alone is not an error; only an empty read with an error set aborts the
        // copy.
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            error = in.errorString();
            out.cancelWriting();
            return false;
        }
        // A short write means the disk or target failed, so the partial copy is discarded.
        if (out.write(block) != block.size()) {
            error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    // The rename onto the target happens here; if it fails the target keeps its old content, or
    // does not appear.
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

/// Paints the current page of the report at the viewer's zoom: a page of its PDF, rendered
/// when it is first painted at that size, or a page of its HTML document.
class ReportPageView : public QWidget {
public:
    // Keeps references to the window's document and PDF, which must outlive this view; the window
    // creates m_pdf before constructing it.
    ReportPageView(const QTextDocument& document, QPdfDocument& pdf, QWidget* parent)
        : QWidget(parent)
        , m_document(document)
        , m_pdf(pdf)
    {
        Resize();
    }

    // Called by ShowPage on every page, zoom or source change. Dropping the cached picture forces
    // the next paint to render the PDF page again, and Resize gives the widget the new page size
    // so the scroll area can scroll it.
    void Show(int page, double zoom, bool fromPdf)
    {
        m_page = page;
        m_zoom = zoom;
        m_fromPdf = fromPdf;
        m_image = QImage();
        Resize();
        update();
    }

protected:
    // HTML path: the whole document is laid out as one tall column of A4 bands, and this paints
    // only band m_page.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        if (m_fromPdf) {
            PaintPdfPage(painter);
            return;
        }
        // Scaling first lets the rest work in unzoomed page pixels; at zoom 1.5 the 794 by 1123
        // page fills 1191 by 1684 widget pixels.
        painter.scale(m_zoom, m_zoom);
        const QRectF page(0, 0, PageWidth, PageHeight);
        painter.fillRect(page, Qt::white);
        // With no report the white page is still drawn, so the view shows an empty sheet.
        if (m_document.isEmpty())
            return;
        // Moves band m_page to the top; for index 2 the layout is shifted up 2246 pixels, and the
        // clip below keeps the neighbouring bands out.
        painter.translate(0, -m_page * PageHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        // The clip in layout coordinates, y 2246 to 3369 for index 2; the layout uses it to skip
        // blocks outside the band.
        context.clip = QRectF(0, m_page * PageHeight, PageWidth, PageHeight);
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(context.clip);
        m_document.documentLayout()->draw(&painter, context);
    }

private:
    // Renders in device pixels and draws into the widget's logical rectangle, so the page is sharp
    // on a screen with a device pixel ratio above 1.
    void PaintPdfPage(QPainter& painter)
    {
        // The page at the screen's resolution; at a large zoom on a dense screen the picture is
        // made smaller and drawn enlarged, so that it never takes more than about 100 MB.
        QSizeF pixels = QSizeF(size()) * devicePixelRatioF();
        // For an A4 PDF page at zoom 4 on a ratio of 2 the target is 6352 by 8984, about 57
        // million pixels.
        const double area = pixels.width() * pixels.height();
        // Scaling both sides by the square root keeps the aspect: sqrt(25e6 / 57.07e6) is about
        // 0.662, giving roughly 4204 by 5947 pixels, drawn stretched to fill the widget.
        if (area > MaxViewPixels)
            pixels *= std::sqrt(MaxViewPixels / area);
        // Renders only when the wanted size changed or Show cleared the picture, so repaints while
        // scrolling reuse the image.
        if (m_image.size() != pixels.toSize())
            m_image = m_pdf.render(m_page, pixels.toSize());
        // The PDF's pages have no background of their own: they are printed on white paper.
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(QRectF(rect()), m_image);
    }

    // Fixes the widget to the page's size at the current zoom, which makes the scroll area show
    // scroll bars once it exceeds the viewport.
    void Resize()
    {
        QSizeF page(PageWidth, PageHeight);
        // A PDF page uses its own paper size at 96 dots per inch; a US letter page of 612 by 792
        // points becomes 816 by 1056. With no PDF page, as after Clear, the A4 size is kept.
        if (m_fromPdf && m_page < m_pdf.pageCount())
            page = m_pdf.pagePointSize(m_page) * ScreenDotsPerPoint;
        // Multiplied by zoom and rounded, so 816 by 1056 at zoom 1.25 gives 1020 by 1320.
        setFixedSize((page * m_zoom).toSize());
    }

    // Shared with the window; with HTML it is laid out into pages of PageWidth by PageHeight.
    const QTextDocument& m_document;
    QPdfDocument& m_pdf;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_fromPdf = false;
    // Empty after Show, and refilled in the size PaintPdfPage computed.
    QImage m_image; // the PDF's page as last rendered
};

// Replaces the prompts and returns the previous ones so the caller can put them back afterwards.
ViewerPrompts SetViewerPrompts(ViewerPrompts prompts)
{
    ViewerPrompts old = Prompts();
    Prompts() = std::move(prompts);
    return old;
}

// Builds the widgets, then shows the no-job message and loads the job list; the run list and the
// job buttons stay inactive until a job is chosen.
ReportViewerWindow::ReportViewerWindow(std::string installation, std::string database, std::string userId, demodb::Language language)
    : m_installation(std::move(installation))
    , m_database(std::move(database))
    , m_user(std::move(userId))
    , m_language(language)
{
    setObjectName("ReportViewer");
    // Closing the window deletes it, together with its children and the timer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Word(wTitle) + QStringLiteral(" - ") + Text(m_user));
    // As large as a page wants, but never larger than the screen it opens on.
    QSize size(1100, 760);
    // Without a primary screen the window keeps 1100 by 760.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    // The page size makes QTextDocument paginate into the same A4 bands that paintEvent draws, so
    // pageCount and printing agree with the screen.
    m_document.setPageSize(QSizeF(PageWidth, PageHeight));
    m_document.setDocumentMargin(PageMargin);
    // Words of a report paged from its HTML (column titles in narrow columns) are never split.
    QTextOption wrapping = m_document.defaultTextOption();
    wrapping.setWrapMode(QTextOption::WordWrap);
    m_document.setDefaultTextOption(wrapping);
    // Created before m_view, which takes a reference to it.
    m_pdf = new QPdfDocument(this);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(Word(wJobs), left));
    // Five columns, matching the five texts ReloadJobs writes into each row.
    m_jobs = new QTableWidget(0, 5, left);
    m_jobs->setHorizontalHeaderLabels({Word(wJob), Word(wProgram), Word(wState), Word(wSubmitted), Word(wSummary)});
    m_jobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_jobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_jobs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_jobs->verticalHeader()->setVisible(false);
    m_jobs->horizontalHeader()->setStretchLastSection(true);
    leftLayout->addWidget(m_jobs);
    auto* jobBar = new QHBoxLayout;
    // Object names given here are the ones UpdateButtons looks up through Button; a button renamed
    // in one place and not the other is not found there.
    connect(AddButton(jobBar, "Refresh", Word(wRefresh)), &QPushButton::clicked, this, [this] { ReloadJobs(); });
    connect(AddButton(jobBar, "CancelJob", Word(wCancelJob)), &QPushButton::clicked, this, [this] { CancelJob(); });
    jobBar->addStretch();
    leftLayout->addLayout(jobBar);
    leftLayout->addWidget(new QLabel(Word(wRuns), left));
    m_runList = new QComboBox(left);
    m_runList->setObjectName("Runs");
    leftLayout->addWidget(m_runList);
    auto* runBar = new QHBoxLayout;
    connect(AddButton(runBar, "RunAgain", Word(wRunAgain)), &QPushButton::clicked, this, [this] { RunAgain(); });
    runBar->addStretch();
    leftLayout->addLayout(runBar);
    // Only a choice by the person arrives here; FillRuns and ShowRun change the index with signals
    // blocked. Item data 0 is the Newest entry, shown from the job's own report folder.
    connect(m_runList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            ShowRun(m_runList->itemData(index).toInt());
    });
    // Enabled by FillRuns once a job is chosen.
    m_runList->setEnabled(false);
    m_timer = new QTimer(this);
    // Started in showEvent and stopped in hideEvent, so the database is polled only while the
    // window is shown.
    m_timer->setInterval(RefreshMs);
    connect(m_timer, &QTimer::timeout, this, [this] { ReloadJobs(); });

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    connect(AddButton(bar, "Previous", Word(wPrevious)), &QPushButton::clicked, this, [this] { PreviousPage(); });
    m_pageLabel = new QLabel(right);
    bar->addWidget(m_pageLabel);
    connect(AddButton(bar, "Next", Word(wNext)), &QPushButton::clicked, this, [this] { NextPage(); });
    connect(AddButton(bar, "ZoomOut", Word(wZoomOut)), &QPushButton::clicked, this, [this] { ZoomOut(); });
    m_zoomLabel = new QLabel(right);
    m_zoomLabel->setObjectName("Zoom");
    m_zoomLabel->setAlignment(Qt::AlignCenter);
    // Wide enough for "400 %", so the buttons beside it stay where they are.
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance(QStringLiteral("400 %")) + 8);
    bar->addWidget(m_zoomLabel);
    connect(AddButton(bar, "ZoomIn", Word(wZoomIn)), &QPushButton::clicked, this, [this] { ZoomIn(); });
    bar->addStretch();
    connect(AddButton(bar, "Close", Word(wClose)), &QPushButton::clicked, this, &QWidget::close);
    rightLayout->addLayout(bar);
    // The outputs on a row of their own: the viewer stays narrow enough to stand beside the form.
    auto* outputs = new QHBoxLayout;
    connect(AddButton(outputs, "Print", Word(wPrint)), &QPushButton::clicked, this, [this] { Print(); });
    connect(AddButton(outputs, "SavePdf", Word(wSavePdf)), &QPushButton::clicked, this, [this] { SaveAs(ReportFormat::Pdf); });
    connect(AddButton(outputs, "SaveHtml", Word(wSaveHtml)), &QPushButton::clicked, this, [this] { SaveAs(ReportFormat::Html); });
    connect(AddButton(outputs, "SaveCsv", Word(wSaveCsv)), &QPushButton::clicked, this, [this] { SaveAs(ReportFormat::Csv); });
    outputs->addStretch();
    rightLayout->addLayout(outputs);
    m_title = new QLabel(right);
    rightLayout->addWidget(m_title);
    m_scroll = new QScrollArea(right);
    m_scroll->setAlignment(Qt::AlignHCenter);
    // A child of the scroll area, which owns it after setWidget.
    m_view = new ReportPageView(m_document, *m_pdf, m_scroll);
    m_scroll->setWidget(m_view);
    rightLayout->addWidget(m_scroll, 1);
    m_status = new QLabel(right);
    m_status->setObjectName("Status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rightLayout->addWidget(m_status);
    splitter->setStretchFactor(1, 3);
    // The page takes the room: the list of work needs little of it.
    splitter->setSizes({260, 840});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    // Rows are in the same order as m_records, so the row indexes the record. Choosing the job
    // already shown does nothing, so its page, zoom and chosen run are kept.
    connect(m_jobs, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(m_records.size()) && m_records[static_cast<std::size_t>(row)].JobId != m_job)
            ShowJob(m_records[static_cast<std::size_t>(row)].JobId);
    });
    // m_job is still empty, so ReloadJobs only fills the table.
    Clear(Word(wNoJob));
    ReloadJobs();
}

ReportViewerWindow::~ReportViewerWindow() = default;

// Looks up an interface word in the window's language; the texts use %1, %2 placeholders for
// QString::arg.
QString ReportViewerWindow::Word(int id) const
{
    // Cht takes column 1, Eng column 2, and any other language column 0.
    const std::size_t column = m_language == demodb::Language::Cht ? 1 : m_language == demodb::Language::Eng ? 2 : 0;
    return QString::fromUtf16(WordTable[static_cast<std::size_t>(id)][column]);
}

// Turns the fixed English summary into the interface language, or returns the line as it is when
// it does not match.
QString ReportViewerWindow::Summary(const std::string& line) const
{
    // report.txt keeps its fixed form "<rows> rows, <items> main items[, <n> main items failed]" for
    // programs that read it; a person reads it in the interface language.
    static const QRegularExpression form(QStringLiteral("^(\\d+) rows, (\\d+) main items(?:, (\\d+) main items failed)?$"));
    const QString text = Text(line);
    // "120 rows, 8 main items, 2 main items failed" in Simplified Chinese becomes "120 行, 主件 8 个,
    // 2 个主件无法计算"; an empty or other line is returned unchanged.
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return text;
    QString shown = Word(wSummaryRows).arg(match.captured(1), match.captured(2));
    // The failure count is appended only when report.txt has the third part.
    if (match.hasCaptured(3))
        shown += Word(wSummaryFailed).arg(match.captured(3));
    return shown;
}

// Buttons are children of the window, so Button can find them by name anywhere in it.
QPushButton* ReportViewerWindow::AddButton(QHBoxLayout* bar, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    bar->addWidget(button);
    return button;
}

// Returns null when no button has that name; UpdateButtons uses the result without checking.
QPushButton* ReportViewerWindow::Button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

// The timer starts only after the base class handled the show.
void ReportViewerWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

// Stopping the timer here means a hidden window reads nothing until it is shown again.
void ReportViewerWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

QString ReportViewerWindow::StateText(const std::string& state) const
{
    return Text(demodb::JobStateText(state, m_language));
}

// Rereads the queue, keeps this user's jobs, updates the table, and reshows the chosen job only
// when its progress changed.
void ReportViewerWindow::ReloadJobs()
{
    std::vector<demodb::JobRecord> records;
    // The database is opened read-only for each refresh and closed when db leaves the block.
    try {
        const demodb::DemoDatabase db(m_database, demodb::DemoDatabase::Access::ReadOnly);
        for (auto& job : demodb::JobQueue(db).Jobs())
            if (job.Submitter == m_user)
                records.push_back(std::move(job));
    } catch (const std::exception& error) {
        // The last list stays in view; the next refresh tries again.
        m_status->setText(Text(error.what()));
        return;
    }
    // Reverses the queue's order before the records replace m_records.
    std::reverse(records.begin(), records.end()); // newest first
    m_records = std::move(records);
    {
        // Blocked so that changing rows and cells does not fire currentCellChanged and switch
        // jobs.
        const QSignalBlocker block(m_jobs);
        // Decided before the row count changes, so the first fill is recognised.
        const bool wasEmpty = m_jobs->rowCount() == 0;
        m_jobs->setRowCount(static_cast<int>(m_records.size()));
        for (std::size_t i = 0; i < m_records.size(); ++i) {
            const demodb::JobRecord& job = m_records[i];
            const QStringList texts{Text(job.JobId), Text(job.Program), StateText(job.State), Text(job.Submitted),
                                    Summary(ReportSummaryOf(m_installation, job.JobId))};
            // Items are created once and rewritten only when their text changed, so unchanged rows
            // are not touched.
            for (int c = 0; c < texts.size(); ++c) {
                QTableWidgetItem* item = m_jobs->item(static_cast<int>(i), c);
                if (!item)
                    m_jobs->setItem(static_cast<int>(i), c, new QTableWidgetItem(texts[c]));
                else if (item->text() != texts[c])
                    item->setText(texts[c]);
            }
        }
        // Columns fit their contents once; later refreshes keep the widths a person set.
        if (wasEmpty && !m_records.empty())
            m_jobs->resizeColumnsToContents();
    }
    // The chosen job's row can move when new jobs arrive at the top, so the selection is found
    // again by identifier.
    SelectRow(m_job);
    if (m_job.empty())
        return;
    // Runs are read again on each refresh, since their states and folders change while the job
    // runs.
    ReadRuns();
    FillRuns();
    // The report in view stays as it is (its page and zoom too) unless the job moved on.
    if (Progress() != m_progress)
        ShowRun(m_runNo);
    else
        ShowTitle();
}

// Refills m_runs for the chosen job. On a database error or when the job is no longer listed the
// list stays empty.
void ReportViewerWindow::ReadRuns()
{
    m_runs.clear();
    // A job that left the table, or an empty m_job, has no record, so no runs are read.
    if (!Record(m_job))
        return;
    try {
        const demodb::DemoDatabase db(m_database, demodb::DemoDatabase::Access::ReadOnly);
        m_runs = demodb::JobRuns(db).RunsOf(m_job);
    } catch (const std::exception& error) {
        m_status->setText(Text(error.what()));
    }
}

// Rebuilds the run list from m_runs, with Newest first, and keeps the chosen run if it still
// exists.
void ReportViewerWindow::FillRuns()
{
    // A chosen run that vanished from m_runs falls back to Newest.
    if (!Run(m_runNo))
        m_runNo = 0;
    const QSignalBlocker block(m_runList);
    m_runList->clear();
    m_runList->addItem(Word(wNewest), 0);
    for (const demodb::JobRun& run : m_runs)
        m_runList->addItem(RunText(run), run.RunNo);
    // findData locates the entry whose data is m_runNo, so the visible choice follows m_runNo and
    // not a position.
    m_runList->setCurrentIndex(m_runList->findData(m_runNo));
    m_runList->setEnabled(!m_job.empty());
    // The list opens as wide as its longest run, however narrow the panel is.
    m_runList->view()->setMinimumWidth(m_runList->view()->sizeHintForColumn(0) + 24);
}

// English example: "Run 3  <moment>  <state>, outputs removed", with the moment shown as "at once"
// when it is empty.
QString ReportViewerWindow::RunText(const demodb::JobRun& run) const
{
    // The start time when the run has one, otherwise the time it was scheduled for.
    const std::string moment = run.Started.value_or(run.Scheduled);
    QString state = StateText(run.State);
    if (run.Removed)
        state += QStringLiteral(", ") + Word(wRemoved);
    return Word(wRunItem).arg(QString::number(run.RunNo), moment.empty() ? Word(wAtOnce) : Text(moment), state);
}

// Returns a pointer into m_records, valid until the next ReloadJobs replaces the list.
const demodb::JobRecord* ReportViewerWindow::Record(const std::string& jobId) const
{
    for (const demodb::JobRecord& job : m_records)
        if (job.JobId == jobId)
            return &job;
    return nullptr;
}

const demodb::JobRun* ReportViewerWindow::Run(int runNo) const
{
    for (const demodb::JobRun& run : m_runs)
        if (run.RunNo == runNo)
            return &run;
    return nullptr;
}

// The run that Run again repeats, or null. A run qualifies only when it has ended, meaning it is
// neither Waiting nor Running.
const demodb::JobRun* ReportViewerWindow::RunToRepeat() const
{
    // With a run chosen, only that run is considered, even when another run has ended.
    if (m_runNo != 0) {
        const demodb::JobRun* run = Run(m_runNo);
        return run && run->State != demodb::RunState::Waiting && run->State != demodb::RunState::Running ? run : nullptr;
    }
    // With Newest chosen, the first ended run in the order RunsOf returned is taken.
    for (const demodb::JobRun& run : m_runs)
        if (run.State != demodb::RunState::Waiting && run.State != demodb::RunState::Running)
            return &run;
    return nullptr;
}

// A fingerprint of the chosen job and its runs that ReloadJobs compares with m_progress to decide
// whether to reload the report.
std::string ReportViewerWindow::Progress() const
{
    const demodb::JobRecord* job = Record(m_job);
    if (!job)
        return {};
    // Form "<state>|<run count>|<report time>|<next run>|" followed by "<run>:<state>;" per run,
    // with "-" after a removed run's state. A missing NextRun gives "-", unlike an empty one, so a
    // change between the two also counts.
    std::string progress = job->State + "|" + std::to_string(job->RunCount) + "|" + job->ReportAt.value_or("") + "|"
                           + job->NextRun.value_or("-") + "|";
    for (const demodb::JobRun& run : m_runs)
        progress += std::to_string(run.RunNo) + ":" + run.State + (run.Removed ? "-" : "") + ";";
    return progress;
}

// Writes the heading above the page: the job identifier, its state, and for a queued job its next
// run.
void ReportViewerWindow::ShowTitle()
{
    QString title = Word(wJob) + QStringLiteral(" ") + Text(m_job);
    if (const demodb::JobRecord* job = Record(m_job)) {
        title += QStringLiteral("  ") + StateText(job->State);
        // An empty NextRun means the next run starts as soon as possible, shown as "at once".
        if (job->NextRun && job->State == demodb::JobState::Queued)
            title += QStringLiteral("  ") + Word(wNextRun).arg(job->NextRun->empty() ? Word(wAtOnce) : Text(*job->NextRun));
    }
    m_title->setText(title);
}

// Moves the table's current cell to the job's row with signals blocked, so this does not call
// ShowJob again.
void ReportViewerWindow::SelectRow(const std::string& jobId)
{
    const QSignalBlocker block(m_jobs);
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].JobId == jobId) {
            m_jobs->setCurrentCell(static_cast<int>(i), 0);
            return;
        }
    // No row matches, so the current cell is cleared.
    m_jobs->setCurrentCell(-1, -1);
}

// Drops the shown report and shows message in the status line. ShowPage(0) then gives "Page 0 of
// 0" and disables the print and save buttons.
void ReportViewerWindow::Clear(const QString& message)
{
    m_hasReport = false;
    m_fromPdf = false;
    m_pdf->close();
    m_document.clear();
    m_status->setText(message);
    ShowPage(0);
}

// Shows the newest report of a job; returns whether a report could be shown.
bool ReportViewerWindow::ShowJob(const std::string& jobId)
{
    m_job = jobId;
    m_runNo = 0;
    SelectRow(jobId);
    ReadRuns();
    FillRuns();
    return ShowRun(0);
}

// Shows the report of run runNo, or the job's newest report for 0 or a number not in m_runs;
// returns whether a report is shown.
bool ReportViewerWindow::ShowRun(int runNo)
{
    const demodb::JobRun* run = Run(runNo);
    // An unknown number is treated as Newest, and the run list is set to match.
    m_runNo = run ? runNo : 0;
    {
        // Blocked so the list change does not come back through currentIndexChanged into this
        // method.
        const QSignalBlocker block(m_runList);
        m_runList->setCurrentIndex(m_runList->findData(m_runNo));
    }
    m_progress = Progress();
    ShowTitle();
    // Newest: the job's own report folder, and when it has no readable report a message chosen by
    // the job's state.
    if (!run) {
        if (ShowFiles(ReportFileOf(m_installation, m_job, ReportFormat::Pdf), ReportFileOf(m_installation, m_job, ReportFormat::Html),
                      Summary(ReportSummaryOf(m_installation, m_job))))
            return true;
        Clear(MissingReportText(m_job));
        return false;
    }
    const QString number = QString::number(run->RunNo);
    // Removed outputs are not looked up, even when the run has a folder recorded.
    if (run->Removed) {
        Clear(Word(wRunRemoved).arg(number));
        return false;
    }
    // RunReportFileOf checks that the recorded folder lies inside Reports; when it does not, or it
    // holds no report, the run's state decides the message.
    if (run->Folder && ShowFiles(RunReportFileOf(m_installation, *run->Folder, ReportFormat::Pdf),
                                 RunReportFileOf(m_installation, *run->Folder, ReportFormat::Html),
                                 Summary(RunReportSummaryOf(m_installation, *run->Folder))))
        return true;
    // A run that ended without files falls to the last branch, which shows its state.
    if (run->State == demodb::RunState::Waiting)
        Clear(Word(wRunWaiting).arg(number, run->Scheduled.empty() ? Word(wAtOnce) : Text(run->Scheduled)));
    else if (run->State == demodb::RunState::Running)
        Clear(Word(wRunRunning).arg(number));
    else if (run->State == demodb::RunState::Failed)
        Clear(Word(wRunFailed).arg(number, Text(run->Error.value_or(std::string()))));
    else
        Clear(Word(wRunNoReport).arg(number, StateText(run->State)));
    return false;
}

// Loads the PDF, or the HTML only when no PDF could be loaded, and shows its first page; on false
// nothing new is shown and callers follow it with Clear.
bool ReportViewerWindow::ShowFiles(const std::optional<std::string>& pdf, const std::optional<std::string>& html, const QString& summary)
{
    const bool fromPdf = LoadPdf(pdf);
    if (!fromPdf && !LoadHtml(html))
        return false;
    // Drops the HTML of an earlier report so paintEvent, ReportText and Print use only the PDF.
    if (fromPdf)
        m_document.clear();
    m_fromPdf = fromPdf;
    m_hasReport = true;
    m_status->setText(summary);
    ShowPage(0);
    return true;
}

// Loads the PDF into m_pdf, returning false for a missing path, a load error or a file with no
// pages.
bool ReportViewerWindow::LoadPdf(const std::optional<std::string>& path)
{
    m_pdf->close();
    // Only the file's index is read here; a page is read when it is shown or printed.
    if (!path || m_pdf->load(Text(*path)) != QPdfDocument::Error::None || m_pdf->pageCount() < 1) {
        // Closed again so a half-loaded document is not left behind and m_pdf holds no pages.
        m_pdf->close();
        return false;
    }
    return true;
}

// Reads the HTML file into m_document; a missing path, an unreadable file or one over
// MaxReportBytes leaves the document as it was and returns false.
bool ReportViewerWindow::LoadHtml(const std::optional<std::string>& path)
{
    QFile file(path ? Text(*path) : QString());
    // The size is checked before readAll, so an oversized file is not read into memory.
    if (!path || !file.open(QIODevice::ReadOnly) || file.size() > MaxReportBytes)
        return false;
    m_document.clear();
    // Pictures that the page names by a relative path are read from the report's folder.
    m_document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath() + QStringLiteral("/")));
    m_document.setHtml(QString::fromUtf8(file.readAll()));
    return true;
}

// Explains why the job's newest report is missing, from the job's state; an unknown job or another
// state gets the plain "cannot be found" text.
QString ReportViewerWindow::MissingReportText(const std::string& jobId) const
{
    const QString id = Text(jobId);
    const demodb::JobRecord* job = Record(jobId);
    if (!job)
        return Word(wNoReport).arg(id);
    if (job->State == demodb::JobState::Queued) {
        if (job->NextRun && !job->NextRun->empty())
            return Word(wWaitingAt).arg(id, Text(*job->NextRun));
        return Word(wWaitingNow).arg(id);
    }
    if (job->State == demodb::JobState::Running)
        return Word(wRunningNow).arg(id);
    if (job->State == demodb::JobState::Failed)
        return Word(wFailedBecause).arg(id, Text(job->Outcome.value_or(std::string())));
    if (job->State == demodb::JobState::Cancelled)
        return Word(wCancelledJob).arg(id);
    return Word(wNoReport).arg(id);
}

// The path of one format of the report in view, looked up again at call time; none when no report
// is shown.
std::optional<std::string> ReportViewerWindow::CurrentFile(ReportFormat format) const
{
    if (!m_hasReport)
        return std::nullopt;
    // A run is checked as ShowRun does: removed outputs or a missing folder give none.
    if (const demodb::JobRun* run = Run(m_runNo))
        return run->Folder && !run->Removed ? RunReportFileOf(m_installation, *run->Folder, format) : std::nullopt;
    return ReportFileOf(m_installation, m_job, format);
}

// Cancels the chosen job in the database and reports the outcome in the status line; false when no
// job is chosen or cancelling failed.
bool ReportViewerWindow::CancelJob()
{
    if (!Record(m_job)) {
        m_status->setText(Word(wNoJob));
        return false;
    }
    const std::string jobId = m_job;
    std::string why;
    bool cancelled = false;
    try {
        const demodb::DemoDatabase db(m_database);
        cancelled = demodb::JobRuns(db).Cancel(jobId, m_user, why);
    } catch (const std::exception& error) {
        why = error.what();
    }
    // The list is reread first, because ReloadJobs can rewrite the status line; the outcome set
    // after it stays visible.
    ReloadJobs();
    m_status->setText(cancelled ? Word(wJobCancelled).arg(Text(jobId)) : Text(why));
    return cancelled;
}

// Queues the run RunToRepeat picks once more; the status line names the new run number or the
// reason it failed.
bool ReportViewerWindow::RunAgain()
{
    // run points into m_runs, which ReloadJobs clears, so its number is copied before the reload.
    const demodb::JobRun* run = Record(m_job) ? RunToRepeat() : nullptr;
    if (!run) {
        m_status->setText(Record(m_job) ? Word(wNoRunToRepeat) : Word(wNoJob));
        return false;
    }
    const std::string jobId = m_job;
    const int runNo = run->RunNo;
    std::string why;
    std::optional<int> again;
    try {
        const demodb::DemoDatabase db(m_database);
        again = demodb::JobRuns(db).RunAgain(jobId, runNo, m_user, why);
    } catch (const std::exception& error) {
        why = error.what();
    }
    // Reloads so the new run appears in the list; the status is set afterwards so ShowRun's
    // message does not hide the outcome.
    ReloadJobs();
    m_status->setText(again ? Word(wRunQueued).arg(Text(jobId), QString::number(runNo), QString::number(*again)) : Text(why));
    return again.has_value();
}

// The plain text of the report in view: the HTML document's text, or every PDF page's text joined
// by line breaks; empty with no report.
QString ReportViewerWindow::ReportText() const
{
    if (!m_hasReport)
        return {};
    if (!m_fromPdf)
        return m_document.toPlainText();
    QStringList pages;
    for (int page = 0; page < m_pdf->pageCount(); ++page)
        pages << m_pdf->getAllText(page).text();
    return pages.join('\n');
}

// Pages of the shown report, 0 when none is shown.
int ReportViewerWindow::PageCount() const
{
    if (!m_hasReport)
        return 0;
    // An HTML report counts at least one page, so a document laid out to none still shows its
    // empty page.
    return m_fromPdf ? m_pdf->pageCount() : std::max(1, m_document.pageCount());
}

QWidget* ReportViewerWindow::PageView() const
{
    return m_view;
}

// Goes to a page, clamped to those that exist, and refreshes the labels, the view and the buttons.
void ReportViewerWindow::ShowPage(int page)
{
    // With 5 pages, 7 becomes 4 and -1 becomes 0; with none, every page becomes 0.
    m_page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    // Page numbers are shown from 1, and "0 of 0" when there is no report.
    m_pageLabel->setText(Word(wPage).arg(PageCount() ? m_page + 1 : 0).arg(PageCount()));
    m_zoomLabel->setText(QStringLiteral("%1 %").arg(qRound(m_zoom * 100)));
    m_view->Show(m_page, m_zoom, m_fromPdf);
    UpdateButtons();
}

// Sets every button's enabled state from the current page, zoom, report and job.
void ReportViewerWindow::UpdateButtons()
{
    Button("Previous")->setEnabled(m_page > 0);
    Button("Next")->setEnabled(m_page + 1 < PageCount());
    Button("ZoomIn")->setEnabled(m_zoom < MaxZoom);
    Button("ZoomOut")->setEnabled(m_zoom > MinZoom);
    for (const char* name : {"Print", "SavePdf", "SaveHtml", "SaveCsv"})
        Button(name)->setEnabled(m_hasReport);
    const demodb::JobRecord* job = Record(m_job);
    // Cancel is offered while the job is queued or running, or any of its runs is waiting.
    bool waits = job && (job->State == demodb::JobState::Queued || job->State == demodb::JobState::Running);
    for (const demodb::JobRun& run : m_runs)
        waits = waits || (job && run.State == demodb::RunState::Waiting);
    Button("CancelJob")->setEnabled(waits);
    Button("RunAgain")->setEnabled(job && RunToRepeat());
}

// Clamps the zoom and redraws the same page at the new size.
void ReportViewerWindow::SetZoom(double zoom)
{
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    ShowPage(m_page);
}

// Each step multiplies or divides by 1.25, so 1.0 becomes 1.25, then 1.5625, shown as 156 %.
void ReportViewerWindow::ZoomIn() { SetZoom(m_zoom * 1.25); }
void ReportViewerWindow::ZoomOut() { SetZoom(m_zoom / 1.25); }
void ReportViewerWindow::NextPage() { ShowPage(m_page + 1); }
void ReportViewerWindow::PreviousPage() { ShowPage(m_page - 1); }

// Copies the shown report's file in one format to a path the person chooses; false when there is
// no such file, the prompt is cancelled, or the copy fails.
bool ReportViewerWindow::SaveAs(ReportFormat format)
{
    const QString extension = QString::fromLatin1(ExtensionOf(format));
    const auto source = CurrentFile(format);
    if (!source) {
        m_status->setText(Word(wNoFile).arg(extension.toUpper()));
        return false;
    }
    // The suggested name is "<job>-<run>" for a chosen run and "<job>" for the newest report.
    const QString name = m_runNo != 0 ? Text(m_job) + QStringLiteral("-") + QString::number(m_runNo) : Text(m_job);
    const QString suggested = QDir::homePath() + QStringLiteral("/") + name + QStringLiteral(".") + extension;
    QString target = Prompts().SavePath ? Prompts().SavePath(windowTitle(), suggested,
                                                              extension.toUpper() + QStringLiteral(" (*.") + extension + QStringLiteral(")"))
                                        : QString();
    if (target.isEmpty())
        return false;
    // A missing or different extension is appended, so "out" becomes "out.csv" and "out.txt"
    // becomes "out.txt.csv", while "out.PDF" is kept for PDF.
    if (QFileInfo(target).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        target += QStringLiteral(".") + extension;
    QString error;
    if (!CopyWhole(Text(*source), target, error)) {
        m_status->setText(Word(wNotSaved).arg(target, error));
        return false;
    }
    m_status->setText(Word(wSaved).arg(target));
    return true;
}

// Prints the report in view after the printer prompt; false with no report, a declined prompt, or
// a failed PDF print.
bool ReportViewerWindow::Print()
{
    if (!m_hasReport)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Text(m_job));
    if (m_fromPdf) {
        // The paper of the report's pages, printed whole: the pages keep their own margins.
        printer.setPageSize(QPageSize(m_pdf->pagePointSize(0), QPageSize::Point));
        printer.setFullPage(true);
    }
    // A missing or declined prompt ends without any status message.
    if (!Prompts().SetUpPrinter || !Prompts().SetUpPrinter(printer, this))
        return false;
    if (!m_fromPdf) {
        m_document.print(&printer);
    } else if (!PrintPdf(printer)) {
        m_status->setText(Word(wNotPrinted));
        return false;
    }
    m_status->setText(Word(wPrinted));
    return true;
}

// Draws each PDF page of the chosen range as a picture scaled to the paper; returns false when
// painting on the printer cannot begin or end.
bool ReportViewerWindow::PrintPdf(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    int first = 0;
    int last = m_pdf->pageCount() - 1;
    // fromPage 0 means no range was chosen. Page numbers start at 1: a range of 3 to 20 on a
    // 10-page PDF prints indexes 2 to 9.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() - 1, first, last);
    }
    // A 600 dpi printer is treated as 300, so an A4 page of 595 by 842 points becomes a 2480 by
    // 3508 picture.
    const double dpi = std::min<double>(printer.resolution(), MaxPrintDpi);
    const QSizeF paper(printer.width(), printer.height());
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        const QSizeF points = m_pdf->pagePointSize(page);
        // RGB32 with a white fill: the rendered page is drawn over it, so areas the page leaves
        // empty print as white.
        QImage sheet((points * dpi / 72).toSize(), QImage::Format_RGB32);
        sheet.fill(Qt::white);
        {
            QPainter onSheet(&sheet);
            onSheet.drawImage(QPointF(0, 0), m_pdf->render(page, sheet.size()));
        }
        // The page fills the paper's width (or height), however large the paper is.
        const double scale = std::min(paper.width() / points.width(), paper.height() / points.height());
        painter.drawImage(QRectF(QPointF(0, 0), points * scale), sheet);
    }
    return painter.end();
}

} // namespace kvtr::queuemanager
