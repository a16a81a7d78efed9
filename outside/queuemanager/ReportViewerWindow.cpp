#include "queuemanager/ReportViewerWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace kvtr::queuemanager {

namespace {

// A page of the report as it is printed: A4 at 96 dots per inch.
constexpr double PageWidth = 794;
constexpr double PageHeight = 1123;
constexpr double PageMargin = 48;
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;
constexpr qint64 MaxReportBytes = 64 << 20;

enum Words {
    wTitle, wJobs, wJob, wProgram, wState, wSubmitted, wSummary, wPrevious, wNext, wZoomIn, wZoomOut, wPrint,
    wSavePdf, wSaveHtml, wSaveCsv, wClose, wNoReport, wNoJob, wSaved, wNotSaved, wNoFile, wPrinted, wQueued,
    wRegistered, wFinished, wPage, wRefresh, wWordCount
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
    {u"排队中", u"排隊中", u"queued"},
    {u"已登记", u"已登記", u"registered"},
    {u"已完成", u"已完成", u"finished"},
    {u"第 %1 / %2 页", u"第 %1 / %2 頁", u"Page %1 of %2"},
    {u"刷新", u"重新整理", u"Refresh"},
}};

bool Offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

ViewerPrompts& Prompts()
{
    static ViewerPrompts prompts{
        [](const QString& caption, const QString& suggested, const QString& filter) {
            return Offscreen() ? QString() : QFileDialog::getSaveFileName(nullptr, caption, suggested, filter);
        },
        [](QPrinter& printer, QWidget* parent) {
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
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            error = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(block) != block.size()) {
            error = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

} // namespace

/// Paints one page of the report document at the viewer's zoom.
class ReportPageView : public QWidget {
public:
    ReportPageView(const QTextDocument& document, QWidget* parent)
        : QWidget(parent)
        , m_document(document)
    {
        Resize();
    }

    void Show(int page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        Resize();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Mid));
        painter.scale(m_zoom, m_zoom);
        const QRectF page(0, 0, PageWidth, PageHeight);
        painter.fillRect(page, Qt::white);
        if (m_document.isEmpty())
            return;
        painter.translate(0, -m_page * PageHeight);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, m_page * PageHeight, PageWidth, PageHeight);
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(context.clip);
        m_document.documentLayout()->draw(&painter, context);
    }

private:
    void Resize()
    {
        setFixedSize(static_cast<int>(PageWidth * m_zoom), static_cast<int>(PageHeight * m_zoom));
    }

    const QTextDocument& m_document;
    int m_page = 0;
    double m_zoom = 1.0;
};

ViewerPrompts SetViewerPrompts(ViewerPrompts prompts)
{
    ViewerPrompts old = Prompts();
    Prompts() = std::move(prompts);
    return old;
}

ReportViewerWindow::ReportViewerWindow(std::string installation, std::string database, std::string userId, demodb::Language language)
    : m_installation(std::move(installation))
    , m_database(std::move(database))
    , m_user(std::move(userId))
    , m_language(language)
{
    setObjectName("ReportViewer");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Word(wTitle) + QStringLiteral(" - ") + Text(m_user));
    // As large as a page wants, but never larger than the screen it opens on.
    QSize size(1100, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    m_document.setPageSize(QSizeF(PageWidth, PageHeight));
    m_document.setDocumentMargin(PageMargin);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(Word(wJobs), left));
    m_jobs = new QTableWidget(0, 5, left);
    m_jobs->setHorizontalHeaderLabels({Word(wJob), Word(wProgram), Word(wState), Word(wSubmitted), Word(wSummary)});
    m_jobs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_jobs->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_jobs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_jobs->verticalHeader()->setVisible(false);
    m_jobs->horizontalHeader()->setStretchLastSection(true);
    leftLayout->addWidget(m_jobs);
    auto* refresh = new QPushButton(Word(wRefresh), left);
    refresh->setObjectName("Refresh");
    leftLayout->addWidget(refresh, 0, Qt::AlignLeft);
    connect(refresh, &QPushButton::clicked, this, [this] { ReloadJobs(); });

    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    connect(AddButton(bar, "Previous", Word(wPrevious)), &QPushButton::clicked, this, [this] { PreviousPage(); });
    m_pageLabel = new QLabel(right);
    bar->addWidget(m_pageLabel);
    connect(AddButton(bar, "Next", Word(wNext)), &QPushButton::clicked, this, [this] { NextPage(); });
    connect(AddButton(bar, "ZoomIn", Word(wZoomIn)), &QPushButton::clicked, this, [this] { ZoomIn(); });
    connect(AddButton(bar, "ZoomOut", Word(wZoomOut)), &QPushButton::clicked, this, [this] { ZoomOut(); });
    connect(AddButton(bar, "Print", Word(wPrint)), &QPushButton::clicked, this, [this] { Print(); });
    connect(AddButton(bar, "SavePdf", Word(wSavePdf)), &QPushButton::clicked, this, [this] { SaveAs(ReportFormat::Pdf); });
    connect(AddButton(bar, "SaveHtml", Word(wSaveHtml)), &QPushButton::clicked, this, [this] { SaveAs(ReportFormat::Html); });
    connect(AddButton(bar, "SaveCsv", Word(wSaveCsv)), &QPushButton::clicked, this, [this] { SaveAs(ReportFormat::Csv); });
    bar->addStretch();
    connect(AddButton(bar, "Close", Word(wClose)), &QPushButton::clicked, this, &QWidget::close);
    rightLayout->addLayout(bar);
    m_title = new QLabel(right);
    rightLayout->addWidget(m_title);
    m_scroll = new QScrollArea(right);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new ReportPageView(m_document, m_scroll);
    m_scroll->setWidget(m_view);
    rightLayout->addWidget(m_scroll, 1);
    m_status = new QLabel(right);
    m_status->setObjectName("Status");
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rightLayout->addWidget(m_status);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({400, 700});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    connect(m_jobs, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(m_records.size()) && m_records[static_cast<std::size_t>(row)].JobId != m_job)
            ShowJob(m_records[static_cast<std::size_t>(row)].JobId);
    });
    Clear(Word(wNoJob));
    ReloadJobs();
}

ReportViewerWindow::~ReportViewerWindow() = default;

QString ReportViewerWindow::Word(int id) const
{
    const std::size_t column = m_language == demodb::Language::Cht ? 1 : m_language == demodb::Language::Eng ? 2 : 0;
    return QString::fromUtf16(WordTable[static_cast<std::size_t>(id)][column]);
}

QPushButton* ReportViewerWindow::AddButton(QHBoxLayout* bar, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    bar->addWidget(button);
    return button;
}

QPushButton* ReportViewerWindow::Button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name));
}

void ReportViewerWindow::ReloadJobs()
{
    m_records.clear();
    try {
        const demodb::DemoDatabase db(m_database, demodb::DemoDatabase::Access::ReadOnly);
        for (auto& job : demodb::JobQueue(db).Jobs())
            if (job.Submitter == m_user)
                m_records.push_back(std::move(job));
    } catch (const std::exception& error) {
        m_status->setText(Text(error.what()));
    }
    std::reverse(m_records.begin(), m_records.end()); // newest first
    const QSignalBlocker block(m_jobs);
    m_jobs->setRowCount(static_cast<int>(m_records.size()));
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const demodb::JobRecord& job = m_records[i];
        const QString state = job.State == "queued" ? Word(wQueued) : job.State == "registered" ? Word(wRegistered)
                            : job.State == "finished" ? Word(wFinished) : Text(job.State);
        const QStringList texts{Text(job.JobId), Text(job.Program), state, Text(job.Submitted),
                                Text(ReportSummaryOf(m_installation, job.JobId))};
        for (int c = 0; c < texts.size(); ++c)
            m_jobs->setItem(static_cast<int>(i), c, new QTableWidgetItem(texts[c]));
    }
    m_jobs->resizeColumnsToContents();
    SelectRow(m_job);
}

void ReportViewerWindow::SelectRow(const std::string& jobId)
{
    const QSignalBlocker block(m_jobs);
    for (std::size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i].JobId == jobId) {
            m_jobs->setCurrentCell(static_cast<int>(i), 0);
            return;
        }
    m_jobs->setCurrentCell(-1, -1);
}

void ReportViewerWindow::Clear(const QString& message)
{
    m_hasReport = false;
    m_document.clear();
    m_status->setText(message);
    ShowPage(0);
}

bool ReportViewerWindow::ShowJob(const std::string& jobId)
{
    m_job = jobId;
    SelectRow(jobId);
    m_title->setText(Word(wJob) + QStringLiteral(" ") + Text(jobId));
    const auto path = ReportFileOf(m_installation, jobId, ReportFormat::Html);
    QFile file(path ? Text(*path) : QString());
    if (!path || !file.open(QIODevice::ReadOnly) || file.size() > MaxReportBytes) {
        Clear(Word(wNoReport).arg(Text(jobId)));
        return false;
    }
    m_document.clear();
    // Pictures that the page names by a relative path are read from the report's folder.
    m_document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath() + QStringLiteral("/")));
    m_document.setHtml(QString::fromUtf8(file.readAll()));
    m_hasReport = true;
    m_status->setText(Text(ReportSummaryOf(m_installation, jobId)));
    ShowPage(0);
    return true;
}

QString ReportViewerWindow::ReportText() const
{
    return m_hasReport ? m_document.toPlainText() : QString();
}

int ReportViewerWindow::PageCount() const
{
    return m_hasReport ? std::max(1, m_document.pageCount()) : 0;
}

void ReportViewerWindow::ShowPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    m_pageLabel->setText(Word(wPage).arg(PageCount() ? m_page + 1 : 0).arg(PageCount()));
    m_view->Show(m_page, m_zoom);
    UpdateButtons();
}

void ReportViewerWindow::UpdateButtons()
{
    Button("Previous")->setEnabled(m_page > 0);
    Button("Next")->setEnabled(m_page + 1 < PageCount());
    Button("ZoomIn")->setEnabled(m_zoom < MaxZoom);
    Button("ZoomOut")->setEnabled(m_zoom > MinZoom);
    for (const char* name : {"Print", "SavePdf", "SaveHtml", "SaveCsv"})
        Button(name)->setEnabled(m_hasReport);
}

void ReportViewerWindow::SetZoom(double zoom)
{
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    ShowPage(m_page);
}

void ReportViewerWindow::ZoomIn() { SetZoom(m_zoom * 1.25); }
void ReportViewerWindow::ZoomOut() { SetZoom(m_zoom / 1.25); }
void ReportViewerWindow::NextPage() { ShowPage(m_page + 1); }
void ReportViewerWindow::PreviousPage() { ShowPage(m_page - 1); }

bool ReportViewerWindow::SaveAs(ReportFormat format)
{
    const QString extension = QString::fromLatin1(ExtensionOf(format));
    const auto source = m_hasReport ? ReportFileOf(m_installation, m_job, format) : std::nullopt;
    if (!source) {
        m_status->setText(Word(wNoFile).arg(extension.toUpper()));
        return false;
    }
    const QString suggested = QDir::homePath() + QStringLiteral("/") + Text(m_job) + QStringLiteral(".") + extension;
    QString target = Prompts().SavePath ? Prompts().SavePath(windowTitle(), suggested,
                                                              extension.toUpper() + QStringLiteral(" (*.") + extension + QStringLiteral(")"))
                                        : QString();
    if (target.isEmpty())
        return false;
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

bool ReportViewerWindow::Print()
{
    if (!m_hasReport)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(Text(m_job));
    if (!Prompts().SetUpPrinter || !Prompts().SetUpPrinter(printer, this))
        return false;
    m_document.print(&printer);
    m_status->setText(Word(wPrinted));
    return true;
}

} // namespace kvtr::queuemanager
