// Building and showing the 150-control example form through the component layer, against
// building the same Qt widgets directly. The "ratio" counter is layer time / Qt time.

#include "support/ExampleForm.h"

#include <platform/forms/TForm.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

// Creates a widget of type W as a child of parent, so deleting the top-level form frees it too,
// and places it at fixed pixel coordinates with no layout.
template <typename W>
W* Put(QWidget* parent, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setGeometry(left, top, width, height);
    return w;
}

// The 60 by 17 size is only a start: adjustSize then fits the label to its text, so only left and
// top stay fixed.
QLabel* PutLabel(QWidget* parent, int left, int top, const QString& text)
{
    auto* label = Put<QLabel>(parent, left, top, 60, 17);
    label->setText(text);
    label->adjustSize();
    return label;
}

// Fills the page with three group boxes side by side. Rows step 27 pixels down, so the eighth row
// (i = 7) sits at 20 + 189 = 209, inside the box's 250-pixel height.
void QtConditionPage(QWidget* page)
{
    auto* box = Put<QGroupBox>(page, 6, 4, 370, 250);
    box->setTitle(QStringLiteral(u"报表条件"));
    const char16_t* captions[] = {u"料号起", u"料号止", u"品名", u"规格", u"仓库", u"部门", u"客户", u"供应商"};
    for (int i = 0; i < 8; ++i) {
        PutLabel(box, 10, 22 + i * 27, QString::fromUtf16(captions[i]));
        Put<QLineEdit>(box, 80, 20 + i * 27, 100, 21)->setText(QStringLiteral("A%1").arg(1000 + i));
    }
    for (int i = 0; i < 4; ++i) {
        PutLabel(box, 190, 22 + i * 27, QStringLiteral(u"生效日期"));
        auto* edit = Put<QLineEdit>(box, 260, 20 + i * 27, 100, 21);
        // In the mask, each 9 takes one digit and the part after the semicolon makes a space the
        // blank character.
        edit->setInputMask(QStringLiteral("9999/99/99; "));
        edit->setText(QStringLiteral("2004/05/%1").arg(10 + i));
    }
    for (int i = 0; i < 3; ++i) {
        PutLabel(box, 190, 130 + i * 27, QStringLiteral(u"数量%1").arg(i + 1));
        auto* spin = Put<QSpinBox>(box, 260, 128 + i * 27, 100, 21);
        spin->setMaximum(99);
        spin->setValue(i + 1);
    }
    auto* choices = Put<QGroupBox>(page, 382, 4, 200, 250);
    choices->setTitle(QStringLiteral(u"选项"));
    for (int i = 0; i < 4; ++i) {
        auto* combo = Put<QComboBox>(choices, 10, 20 + i * 27, 180, 21);
        // Every even-index combo is editable and every odd one is not, so both kinds get built.
        combo->setEditable(i % 2 == 0);
        combo->addItems({QStringLiteral(u"标准批量"), QStringLiteral(u"单一数量"), QStringLiteral(u"实际成本"), QStringLiteral(u"标准成本")});
        combo->setCurrentIndex(i);
    }
    for (int i = 0; i < 6; ++i) {
        auto* check = Put<QCheckBox>(choices, 10, 130 + i * 19, 180, 17);
        check->setText(QStringLiteral(u"包含子件%1").arg(i + 1));
        check->setChecked(i % 2 == 0);
    }
    auto* radios = Put<QGroupBox>(page, 588, 4, 180, 250);
    radios->setTitle(QStringLiteral(u"产生时间"));
    for (int i = 0; i < 4; ++i) {
        auto* radio = Put<QRadioButton>(radios, 10, 22 + i * 22, 150, 17);
        radio->setText(QStringLiteral(u"立即"));
        radio->setChecked(i == 0);
    }
    // The radio buttons in this frame have a different parent from the four above, so Qt's
    // auto-exclusivity treats them as a separate group.
    auto* inner = Put<QFrame>(radios, 8, 120, 164, 120);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (int i = 0; i < 3; ++i)
        Put<QRadioButton>(inner, 8, 8 + i * 22, 140, 17)->setText(QStringLiteral(u"输出%1").arg(i + 1));
    for (int i = 0; i < 3; ++i) {
        auto* button = Put<QToolButton>(inner, 8 + i * 26, 80, 23, 22);
        button->setCheckable(true);
        button->setText(QString::number(i + 1));
    }
}

void QtListPage(QWidget* page)
{
    auto* tree = Put<QTreeWidget>(page, 0, 0, 300, 250);
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({QStringLiteral(u"料号"), QStringLiteral(u"品名"), QStringLiteral(u"数量")});
    // The items are collected first and added in one addTopLevelItems call.
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < 200; ++i)
        items << new QTreeWidgetItem({QStringLiteral("A%1").arg(1000 + i), QStringLiteral(u"螺丝%1").arg(i), QString::number(i * 3)});
    tree->addTopLevelItems(items);
    // A frame three pixels wide serves as a vertical divider between the tree and the right-hand
    // column.
    Put<QFrame>(page, 300, 0, 3, 250);
    auto* grid = Put<QTableWidget>(page, 310, 4, 300, 140);
    grid->setColumnCount(5);
    grid->setRowCount(5);
    // The table takes ownership of each item set into it.
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 5; ++r)
            grid->setItem(r, c, new QTableWidgetItem(QString::number(c * r)));
    Put<QPlainTextEdit>(page, 310, 150, 300, 100)->setPlainText(QStringLiteral(u"备注第一行\n备注第二行"));
}

// Each grid here uses i modulo the column count for x and i divided by it for y: tool button 7
// lands at x = 68, y = 38.
void QtButtonPage(QWidget* page)
{
    for (int i = 0; i < 12; ++i)
        Put<QToolButton>(page, 8 + (i % 6) * 60, 8 + (i / 6) * 30, 56, 25)->setText(QStringLiteral(u"按钮%1").arg(i + 1));
    for (int i = 0; i < 8; ++i)
        Put<QPushButton>(page, 8 + (i % 4) * 90, 80 + (i / 4) * 32, 85, 25)->setText(QStringLiteral(u"动作%1").arg(i + 1));
    for (int i = 0; i < 6; ++i) {
        auto* button = Put<QPushButton>(page, 8 + (i % 3) * 90, 150 + (i / 3) * 32, 85, 25);
        button->setText(QStringLiteral("OK"));
        // The icon is taken from the application's current style.
        button->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    }
    for (int i = 0; i < 6; ++i) {
        PutLabel(page, 400, 10 + i * 27, QStringLiteral(u"备注%1").arg(i + 1));
        Put<QLineEdit>(page, 460, 8 + i * 27, 120, 21)->setText(QStringLiteral(u"说明"));
    }
}

// Two columns of seven: i / 7 picks a 300-pixel column offset, so i = 9 gives a label at 308, 70.
void QtNotesPage(QWidget* page)
{
    for (int i = 0; i < 14; ++i) {
        PutLabel(page, 8 + (i / 7) * 300, 10 + (i % 7) * 30, QStringLiteral(u"签核%1").arg(i + 1));
        Put<QLineEdit>(page, 80 + (i / 7) * 300, 8 + (i % 7) * 30, 200, 21)->setText(QStringLiteral(u"主管%1").arg(i + 1));
    }
}

// The form has no parent, so the caller owns it and must delete it. Each page is created without a
// parent and is reparented to the tab widget by addTab.
QWidget* BuildQtForm()
{
    auto* form = new QWidget();
    form->setWindowTitle(QStringLiteral(u"物料成本报表条件"));
    form->resize(800, 420);
    auto* top = Put<QFrame>(form, 0, 0, 800, 36);
    auto* title = Put<QLabel>(top, 8, 6, 240, 24);
    QFont big = title->font();
    big.setPixelSize(20);
    big.setBold(true);
    title->setFont(big);
    title->setText(QStringLiteral(u"物料成本报表"));
    auto* tools = Put<QFrame>(top, 400, 4, 390, 28);
    for (int i = 0; i < 6; ++i)
        Put<QToolButton>(tools, i * 60, 2, 60, 22)->setText(QStringLiteral(u"工具%1").arg(i + 1));
    auto* bottom = Put<QFrame>(form, 0, 380, 800, 40);
    bottom->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PutLabel(bottom, 4, 12, QStringLiteral(u"就绪"));
    Put<QPushButton>(bottom, 620, 8, 80, 25)->setText(QStringLiteral(u"确定"));
    Put<QPushButton>(bottom, 710, 8, 80, 25)->setText(QStringLiteral(u"取消"));
    auto* tabs = Put<QTabWidget>(form, 0, 36, 800, 344);
    // The builders and captions arrays are read with the same index and must keep the same length
    // as the loop count.
    void (*builders[])(QWidget*) = {QtConditionPage, QtListPage, QtButtonPage, QtNotesPage};
    const char16_t* captions[] = {u"条件", u"明细", u"按钮", u"签核"};
    for (int i = 0; i < 4; ++i) {
        auto* page = new QWidget();
        builders[i](page);
        tabs->addTab(page, QString::fromUtf16(captions[i]));
    }
    return form;
}

// Creates one QApplication for the whole process and never deletes it. Unless QT_QPA_PLATFORM is
// already set, it runs offscreen. argc and argv are static because QApplication keeps referring to
// them.
void EnsureApplication()
{
    if (QApplication::instance())
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "ComponentLayerBench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Measures building, showing and freeing the layer's form in wall-clock seconds. The second
// processEvents lets events posted during freeing run inside the measured span.
double LayerOnce()
{
    const auto start = Clock::now();
    kvtr::TForm* form = kvtr::test::BuildExampleForm();
    form->Show();
    // Handles the events that showing the form queued, so the timed span includes them.
    QApplication::processEvents();
    form->Free();
    QApplication::processEvents();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes the same steps as LayerOnce on the directly built widgets, so the two times compare like
// for like.
double QtOnce()
{
    const auto start = Clock::now();
    QWidget* form = BuildQtForm();
    form->show();
    QApplication::processEvents();
    delete form;
    QApplication::processEvents();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The returned seconds are discarded here; the framework times the loop itself.
void BM_LayerBuildAndShow(benchmark::State& state)
{
    EnsureApplication();
    for (auto _ : state)
        LayerOnce();
}
BENCHMARK(BM_LayerBuildAndShow)->Unit(benchmark::kMillisecond);

void BM_QtBuildAndShow(benchmark::State& state)
{
    EnsureApplication();
    for (auto _ : state)
        QtOnce();
}
BENCHMARK(BM_QtBuildAndShow)->Unit(benchmark::kMillisecond);

/// Both in turn in the same iterations, so that machine load hits them alike.
void BM_LayerVersusQt(benchmark::State& state)
{
    EnsureApplication();
    // One untimed run of each before the loop, so setup done on the first call does not fall into
    // the averages.
    LayerOnce();
    QtOnce();
    double layer = 0;
    double qt = 0;
    for (auto _ : state) {
        layer += LayerOnce();
        qt += QtOnce();
    }
    // Per-iteration means in milliseconds: with 20 iterations, the summed seconds are multiplied
    // by 1000 and divided by 20.
    state.counters["layer_ms"] = 1000 * layer / static_cast<double>(state.iterations());
    state.counters["qt_ms"] = 1000 * qt / static_cast<double>(state.iterations());
    // A zero Qt time yields 0 instead of a division by zero. A ratio of 1.5 means the layer took
    // half again as long as Qt.
    state.counters["ratio"] = qt > 0 ? layer / qt : 0;
}
// A fixed count of 20 iterations keeps both sides at the same number of runs.
BENCHMARK(BM_LayerVersusQt)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

// The generated main creates no QApplication, which is why each benchmark calls EnsureApplication
// first.
BENCHMARK_MAIN();
