#include "host/ProgramsWindow.h"

#include "host/HostProgram.h"
#include "host/HostText.h"

#include "demodb/JobQueue.h"

#include "platform/runtime/CodePage.h"
#include "platform/forms/ControlRegistry.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kvtr::host {

namespace {

QString Text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

ProgramsWindow::ProgramsWindow(HostProgram& host)
    : m_host(host)
{
    setWindowTitle(QString::fromUtf16(u"报表程序 - ") + Text(host.Installation().Folder()));
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf16(u"选择报表程序, 按 “打开” 显示其条件画面:"), this));
    m_list = new QTreeWidget(this);
    m_list->setHeaderLabels({QString::fromUtf16(u"程序"), QString::fromUtf16(u"名称"), QString::fromUtf16(u"模块")});
    m_list->setRootIsDecorated(false);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (const auto& program : host.Programs()) {
        auto* item = new QTreeWidgetItem(m_list, {Text(program.Code), Text(program.Name), Text(program.Module)});
        if (program.Code == host.Options().Program)
            m_list->setCurrentItem(item);
    }
    layout->addWidget(m_list);
    auto* buttons = new QHBoxLayout;
    auto* open = new QPushButton(QString::fromUtf16(u"打开"), this);
    auto* jobs = new QPushButton(QString::fromUtf16(u"作业队列"), this);
    auto* quit = new QPushButton(QString::fromUtf16(u"退出"), this);
    open->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(jobs);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, [this] { OpenSelected(); });
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    connect(jobs, &QPushButton::clicked, this, [this] { ShowJobs(); });
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
}

void ProgramsWindow::OpenSelected()
{
    const QTreeWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const std::string program = item->text(0).toStdString();
    try {
        const ModuleRunner::Outcome outcome = m_host.RunOnScreen(program, ControlRegistry::AllocateWindowHandle(this));
        if (outcome.ResultCode == ControllerResultSubmitted)
            QMessageBox::information(this, Text(program),
                                     QString::fromUtf16(u"已提交作业, 作业编号: ")
                                         + Text(Utf8Of(outcome.ResultValue, AnsiCodePage())));
        else if (outcome.ExecuteResult != 0)
            QMessageBox::warning(this, Text(program), QString::fromUtf16(u"条件画面无法初始化, 没有提交作业。"));
    } catch (const std::exception& error) {
        QMessageBox::critical(this, Text(program), Text(error.what()));
    }
}

void ProgramsWindow::ShowJobs()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf16(u"作业队列"));
    dialog.resize(760, 420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QPlainTextEdit(&dialog);
    text->setReadOnly(true);
    text->setFont(QFont(QStringLiteral("monospace")));
    try {
        text->setPlainText(Text(demodb::ListJobs(m_host.DatabasePath(), demodb::JobListing::WithRequest)));
    } catch (const std::exception& error) {
        text->setPlainText(Text(error.what()));
    }
    layout->addWidget(text);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(close, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(close);
    dialog.exec();
}

} // namespace kvtr::host
