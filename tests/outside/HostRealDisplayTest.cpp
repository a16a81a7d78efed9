// The host on a real X display: kvtrhost runs on an Xvfb of its own and a person's keys and
// clicks reach it as real X events (xdotool), so they take Qt's own way through the widgets.
// What happened is read from the host's window log (--log: each window the form opened, and on
// SIGUSR1 the place, state and text of every control), from the work queue and from
// screenshots. Every wait is bounded.

#include "demodb/DemoDatabase.h"
#include "demodb/JobQueue.h"
#include "support/QtApp.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRect>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <filesystem>
#include <csignal>
#include <cmath>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace kvtr;

namespace {

// Upper bound in milliseconds for every poll in this file: the wait for Xvfb's display number and
// each ScreenHost::WaitFor loop, so a host that never answers fails the test after 15 s instead of
// hanging it.
constexpr int WaitMs = 15000;

// An empty KVTR_BIN_DIR counts as unset (the *dir test), so the host is then taken from the
// build-time KVTR_HOST_BIN_DIR.
std::string BinDir()
{
    const char* dir = std::getenv("KVTR_BIN_DIR");
    return dir && *dir ? dir : KVTR_HOST_BIN_DIR;
}

// u8 literals are char8_t in C++20 and cannot build a std::string directly; the cast reads the
// same UTF-8 bytes as char, so titles can be compared with what xdotool prints.
std::string U8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

/// A control as the host's layout note gives it.
struct Control {
    // Place and size in screen pixels: Click and Spread use them as they are, with no window
    // offset added.
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    // The tests read '1' as checked and '0' as unchecked; '-' is kept for controls with no checked
    // state, such as a page tab, and the test with the failed date check relies on that
    // difference.
    char Checked = '-';
    // The rest of the note line after its one separating space, inner spaces kept.
    std::string Text;
    // Integer halves: Left 100 and Width 75 give 137, the pixel the click goes to.
    int CenterX() const { return Left + Width / 2; }
    int CenterY() const { return Top + Height / 2; }
};

/// One layout note: the shown forms' controls by "FORM NAME", the focus by form.
struct Layout {
    // Keyed "FORM NAME", for example "frmKvtr58 sp01.edBegin", which is the form that holds the
    // control, a space, and the control's name.
    std::map<std::string, Control> Controls;
    /// By name and by class.
    std::map<std::string, QRect> Forms;
    // Form name to the name of its focused control, compared with names such as "sp01.edBegin".
    std::map<std::string, std::string> Focus;
    bool Has(const std::string& name) const { return Controls.count(name) > 0; }
    const Control& At(const std::string& name) const
    {
        // A missing control comes back as this empty, zero-sized one instead of an exception, so
        // callers can read .Text or .Checked without checking Has; being static, the reference
        // stays valid after the call.
        static const Control none;
        auto it = Controls.find(name);
        return it == Controls.end() ? none : it->second;
    }
};

/// The brightness spread of a part of a picture: near 0 for a window left black (or any one colour).
double Spread(const QImage& image, int left, int top, int width, int height)
{
    // Spread is the population standard deviation of qGray over the rectangle: half the pixels at
    // 0 and half at 255 give a mean of 127.5 and a spread of 127.5, while one flat colour gives 0.
    // The tests ask for more than 12.
    double sum = 0;
    double squares = 0;
    int count = 0;
    // The rectangle is clipped to the image, so a window partly off screen is measured only where
    // it shows.
    for (int y = std::max(0, top); y < std::min(image.height(), top + height); ++y)
        for (int x = std::max(0, left); x < std::min(image.width(), left + width); ++x) {
            const double v = qGray(image.pixel(x, y));
            sum += v;
            squares += v * v;
            ++count;
        }
    // A rectangle wholly outside the image, or a null image from a failed screenshot, has no
    // pixels and gives 0, which the tests then report as a flat window.
    if (count == 0)
        return 0;
    const double mean = sum / count;
    // Rounding can push squares/count - mean² slightly below zero for a flat area; the max keeps
    // sqrt from getting a negative value.
    return std::sqrt(std::max(0.0, squares / count - mean * mean));
}

/// An X server of the test's own (Xvfb on a free display number) and the tools that drive it.
class XDisplay {
public:
    // Either Name is set (":N") or Error says why not; the fixture checks Error before any test
    // uses the display.
    XDisplay()
    {
        m_server.setProgram(QStringLiteral("Xvfb"));
        // -displayfd 1: the server picks a free display and writes its number to its output.
        // -fbdir: the screen's memory is a file (Xvfb_screen0, in XWD form), what a person sees.
        m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1440x900x24"), QStringLiteral("-fbdir"), QString::fromStdString(m_screen.Path()),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // waitForStarted only means the process was created; the display is usable only once the
        // number line below has come.
        m_server.start();
        if (!m_server.waitForStarted(5000)) {
            Error = "Xvfb cannot be started (install xvfb)";
            return;
        }
        // Reads stdout in 200 ms steps until a newline arrives, WaitMs passes or Xvfb exits,
        // whichever comes first.
        QElapsedTimer clock;
        clock.start();
        std::string number;
        while (clock.elapsed() < WaitMs && !Contains(number, "\n") && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput().toStdString();
        }
        if (!Contains(number, "\n")) {
            Error = "Xvfb gave no display number: " + m_server.readAllStandardError().toStdString();
            return;
        }
        // Output "99\n" gives Name ":99"; anything after the first newline is dropped.
        Name = ":" + number.substr(0, number.find('\n'));
    }
    // Asks Xvfb to end, and kills it only if it is still running after 3 s.
    ~XDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(2000);
        }
    }

    bool Alive() const { return m_server.state() == QProcess::Running; }

    // Every child started on this display gets this environment: DISPLAY points it at this server,
    // QT_QPA_PLATFORM=xcb makes Qt use X, and removing WAYLAND_DISPLAY, KVTR_HOME and
    // KVTR_REGISTRY keeps the runner's own values of these out of the child.
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(Name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("KVTR_HOME"));
        environment.remove(QStringLiteral("KVTR_REGISTRY"));
        return environment;
    }

    /// Runs a tool on this display and returns its output.
    std::string Tool(const QString& program, const QStringList& arguments) const
    {
        // On a timeout the tool is killed and a non-fatal failure recorded, but whatever output it
        // gave is still returned, so callers go on with partial or empty text.
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(program, arguments);
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(2000);
            ADD_FAILURE() << program.toStdString() << " did not finish in time";
        }
        return process.readAllStandardOutput().toStdString();
    }
    std::string Xdotool(const QStringList& arguments) const { return Tool(QStringLiteral("xdotool"), arguments); }

    void Key(const QString& keys) const { Xdotool({QStringLiteral("key"), keys}); }
    void Type(const std::string& text) const
    {
        // A 30 ms delay between typed characters, so each key arrives as its own X event.
        Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QString::fromStdString(text)});
    }
    void Click(int x, int y) const
    {
        // Moves the pointer and clicks button 1 in one xdotool call, so no other pointer motion
        // can come between the two.
        Xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    }
    void MoveMouse(int x, int y) const { Xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y)}); }
    /// The window ids whose title matches the pattern.
    std::vector<std::string> Windows(const std::string& pattern) const
    {
        // xdotool prints one window id per line; reading with >> gathers them in the order printed
        // and gives an empty list when none match.
        std::istringstream ids(Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QString::fromStdString(pattern)}));
        std::vector<std::string> found;
        for (std::string id; ids >> id;)
            found.push_back(id);
        return found;
    }
    /// The places of the shown windows whose class matches the pattern.
    std::vector<QRect> WindowRects(const std::string& pattern) const
    {
        // With --shell and %@ xdotool prints a block of KEY=value lines (X, Y, WIDTH, HEIGHT among
        // them) for each window found; a rectangle is built on each HEIGHT= line from the X, Y and
        // WIDTH read before it in the same block.
        std::istringstream out(Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                        QString::fromStdString(pattern), QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                                        QStringLiteral("%@")}));
        std::vector<QRect> rects;
        std::map<std::string, int> values;
        for (std::string line; std::getline(out, line);) {
            const auto equals = line.find('=');
            if (equals == std::string::npos)
                continue;
            // Other keys of the block, such as WINDOW or SCREEN, are stored too but never read.
            values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
            if (line.rfind("HEIGHT=", 0) == 0)
                rects.emplace_back(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
        }
        return rects;
    }
    /// The whole screen as it is now, read from the X server's framebuffer.
    QImage Shot(const std::string& path) const
    {
        // convert turns the framebuffer file that -fbdir makes (XWD form) into a PNG at path; if
        // that fails the QImage loaded below is null and Spread gives 0.
        Tool(QStringLiteral("convert"), {QStringLiteral("xwd:") + QString::fromStdString(m_screen.File("Xvfb_screen0")),
                                         QString::fromStdString(path)});
        return QImage(QString::fromStdString(path), "PNG");
    }

    std::string Name;
    std::string Error;

private:
    // Declared before m_server, so the framebuffer directory is made before the server starts and
    // is removed only after the server's QProcess is destroyed.
    test::TempDir m_screen;
    QProcess m_server;
};

/// kvtrhost on the display with a fresh installation, its window log and its option form open.
class ScreenHost {
public:
    /// language: the interface code page of the new installation (936, 950 or 437).
    ScreenHost(const XDisplay& display, const test::TempDir& home, const char* language = "936")
        : m_display(display)
        , m_log(home.File("screen.log"))
        , m_home(home.Path())
        , m_list(std::string(language) == "950" ? U8(u8"報表程式") : std::string(language) == "437" ? "Report programs" : U8(u8"报表程序"))
    {
        // The host gets the display's environment, so it draws on this Xvfb with no KVTR_HOME or
        // KVTR_REGISTRY of the runner.
        m_process.setProcessEnvironment(display.Environment());
        m_process.start(QString::fromStdString(BinDir() + "/kvtrhost"),
                        {QStringLiteral("--home"), QString::fromStdString(home.Path()), QStringLiteral("--log"), QString::fromStdString(m_log),
                         QStringLiteral("--lang"), QString::fromLatin1(language)});
    }
    ~ScreenHost()
    {
        // kill, not terminate: the host gets no chance to raise a dialog on the way out, and
        // waitForFinished bounds the wait.
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    /// Opens the cost report's form from the host's program list (its Return key).
    /// Empty when it opened, else what went wrong.
    std::string OpenForm()
    {
        // The list's title must start with m_list; the error gathers the host's state, exit code,
        // process error, whether X is still up and its stderr, so a start failure can be read from
        // the test output alone.
        if (!WaitFor([&] { return !m_display.Windows("^" + m_list).empty(); }))
            return "the program list did not show (host running: " + std::to_string(Running()) + ", exit "
                   + std::to_string(m_process.exitCode()) + ", " + m_process.errorString().toStdString() + ", X server "
                   + (m_display.Alive() ? "up" : "gone") + ": " + m_process.readAllStandardError().toStdString() + ")";
        // The first match is taken; one host has one program list.
        const std::string list = m_display.Windows("^" + m_list).front();
        // The key goes to the window that has the keyboard: the list must have it first.
        const bool focused = WaitFor([&] {
            m_display.Xdotool({QStringLiteral("windowfocus"), QString::fromStdString(list)});
            const std::string focus = m_display.Xdotool({QStringLiteral("getwindowfocus")});
            return focus.substr(0, focus.find('\n')) == list;
        });
        if (!focused)
            return "the program list did not get the keyboard";
        m_display.Key(QStringLiteral("Return"));
        // Mark 0 searches the whole log, which is fresh for each installation.
        if (WaitLine("shown TfrmKvtr58") < 0)
            return "the option form did not show";
        // Settle makes sure the form has handled its opening before the item panel is looked for.
        return Settle().Has("frmKvtr58 sp01") ? std::string() : "the item panel is not on the form";
    }

    // Rereads the whole log file on each call; binary mode keeps the bytes as the host wrote them.
    std::vector<std::string> Lines() const
    {
        std::ifstream in(m_log, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    /// The number of log lines so far: later searches start there.
    std::size_t Mark() const { return Lines().size(); }
    /// Waits for a line from mark on that starts with prefix; its index, -1 when none came.
    int WaitLine(const std::string& prefix, std::size_t mark = 0) const
    {
        // Returns the first matching line at or after mark, so lines from earlier steps never
        // satisfy a new wait.
        int found = -1;
        WaitFor([&] {
            const auto lines = Lines();
            for (std::size_t i = mark; i < lines.size(); ++i)
                if (lines[i].rfind(prefix, 0) == 0) {
                    found = static_cast<int>(i);
                    return true;
                }
            return false;
        });
        return found;
    }
    /// The lines from mark on that start with prefix.
    std::vector<std::string> LinesFrom(std::size_t mark, const std::string& prefix) const
    {
        // A snapshot with no waiting: call it after a WaitLine or Settle that guarantees the lines
        // have been written.
        std::vector<std::string> found;
        const auto lines = Lines();
        for (std::size_t i = mark; i < lines.size(); ++i)
            if (lines[i].rfind(prefix, 0) == 0)
                found.push_back(lines[i]);
        return found;
    }

    /// Asks the host for its layout and waits for it. The host answers from its event loop, so
    /// every input sent before has been handled by then, windows it opened included.
    Layout Settle()
    {
        // Each request has its own numbered marker and the search starts at the count of lines
        // before the signal, so the end line found is the one this request caused.
        const std::string marker = "layout " + std::to_string(++m_layouts);
        const std::size_t mark = Mark();
        ::kill(static_cast<pid_t>(m_process.processId()), SIGUSR1);
        const int end = WaitLine(marker, mark);
        Layout layout;
        if (end < 0) {
            ADD_FAILURE() << "the host did not note its layout";
            return layout;
        }
        const auto lines = Lines();
        // Only the lines between the mark and the marker are parsed; lines written after the
        // marker belong to later events.
        for (std::size_t i = mark; i < static_cast<std::size_t>(end); ++i)
            ReadLayoutLine(lines[i], layout);
        return layout;
    }

    void Click(const std::string& control)
    {
        // Settling first makes the click use the control's current place, after every earlier
        // input has been handled; the ASSERT returns from Click, not from the test, when the
        // control is missing.
        const Layout layout = Settle();
        ASSERT_TRUE(layout.Has(control)) << control << " is not on the screen";
        m_display.Click(layout.At(control).CenterX(), layout.At(control).CenterY());
    }
    /// Clicks the caption of a check box or radio button (right of its glyph).
    void ClickCaption(const std::string& control)
    {
        const Layout layout = Settle();
        ASSERT_TRUE(layout.Has(control)) << control << " is not on the screen";
        const Control& c = layout.At(control);
        // The click lands at most 40 pixels into the control: with Width 120 at Left + 40, with
        // Width 30 at Left + 26, to the right of the glyph as the doc comment above says.
        m_display.Click(c.Left + std::min(c.Width - 4, 40), c.CenterY());
    }
    /// Answers the message box that is up with its default button, and waits until it is gone.
    void AnswerMessage(std::size_t mark)
    {
        // Both waits search from the caller's mark, so the mark must be taken before the action
        // that raises the box.
        ASSERT_GE(WaitLine("shown TMessageForm", mark), 0) << "no message came";
        m_display.Key(QStringLiteral("Return"));
        ASSERT_GE(WaitLine("closed TMessageForm", mark), 0) << "the message did not close";
    }

    std::vector<demodb::JobRecord> Jobs() const
    {
        // The host keeps its queue in demo.db under the --home it was given.
        demodb::DemoDatabase db(m_home + "/demo.db");
        return demodb::JobQueue(db).Jobs();
    }

    bool Running() const { return m_process.state() == QProcess::Running; }

    // Polls every 40 ms up to WaitMs, then checks once more, so a condition that turns true right
    // at the deadline still counts.
    template <typename Condition>
    static bool WaitFor(Condition condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < WaitMs) {
            if (condition())
                return true;
            QThread::msleep(40);
        }
        return condition();
    }

private:
    // Three kinds of line are read: "focus FORM CONTROL", "form FORM CLASS LEFT TOP WIDTH HEIGHT"
    // and "control FORM NAME LEFT TOP WIDTH HEIGHT CHECKED TEXT"; any other line, the marker
    // included, is skipped.
    static void ReadLayoutLine(const std::string& line, Layout& layout)
    {
        std::istringstream in(line);
        std::string kind, form;
        in >> kind >> form;
        if (kind == "focus") {
            in >> layout.Focus[form];
        } else if (kind == "form") {
            std::string className;
            int left = 0, top = 0, width = 0, height = 0;
            in >> className >> left >> top >> width >> height;
            // Stored under both keys, so a message box can be found by its class "TMessageForm"
            // and the main form by its name "frmKvtr58".
            layout.Forms[form] = layout.Forms[className] = QRect(left, top, width, height);
        } else if (kind == "control") {
            std::string name;
            Control c;
            in >> name >> c.Left >> c.Top >> c.Width >> c.Height >> c.Checked;
            std::getline(in, c.Text);
            // Removes only the one separating space, so text that starts with spaces keeps the
            // rest of them.
            if (!c.Text.empty() && c.Text[0] == ' ')
                c.Text.erase(0, 1);
            layout.Controls[form + " " + name] = c;
        }
    }

    const XDisplay& m_display;
    std::string m_log;
    std::string m_home;
    std::string m_list; ///< the title of the host's program list in the interface language
    QProcess m_process;
    // Counts layout requests to number their markers; it starts at 0 for each host.
    int m_layouts = 0;
};

// One X server serves the whole suite; each test gets a fresh home, a fresh host and its option
// form already open.
class HostRealDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Display = std::make_unique<XDisplay>(); }
    static void TearDownTestSuite() { Display.reset(); }

    void SetUp() override
    {
        test::EnsureApplication();
        ASSERT_TRUE(Display->Error.empty()) << Display->Error;
        // A host that ended before its first window (seen now and then when several test
        // programs start X servers at once) is started once more with a fresh installation.
        std::string error;
        // At most two attempts. The loop stops when the form opened or when the host is still
        // running, so only a host that exited is retried.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The old host is killed before its home directory is replaced, so the directory is
            // never removed under a running host.
            Host.reset();
            Home = std::make_unique<test::TempDir>();
            Host = std::make_unique<ScreenHost>(*Display, *Home);
            error = Host->OpenForm();
            if (error.empty() || Host->Running())
                break;
        }
        ASSERT_TRUE(error.empty()) << error;
    }
    void TearDown() override
    {
        // KVTR_SHOW_LOG=1 prints the host's window log (without the control lines) to follow a run.
        if (std::getenv("KVTR_SHOW_LOG") && Host)
            for (const auto& line : Host->Lines())
                if (line.rfind("control", 0) != 0)
                    std::cerr << line << "\n";
        // Kills the host while its home directory still exists; the next SetUp makes new ones.
        Host.reset();
    }

    const XDisplay& X() const { return *Display; }
    /// Shows the page of that tab with a click on it.
    void ShowPage(int tab)
    {
        // Each tab is its own control named with '#' and its index.
        Host->Click("frmKvtr58 pgOption.tab#" + std::to_string(tab));
        // Waits for a control that only the wanted page shows: sp01 for tab 0, edPrintDate for tab
        // 1.
        ASSERT_TRUE(ScreenHost::WaitFor([&] { return Host->Settle().Has(tab == 0 ? "frmKvtr58 sp01" : "frmKvtr58 edPrintDate"); }));
    }

    // Shared by every test of the suite; SetUpTestSuite makes it and TearDownTestSuite ends the
    // server.
    static inline std::unique_ptr<XDisplay> Display;
    std::unique_ptr<test::TempDir> Home;
    std::unique_ptr<ScreenHost> Host;
};

TEST_F(HostRealDisplayTest, EachLookupKeyOpensOneWindowAndEscapeClosesOnlyIt)
{
    struct Case {
        const char* field;
        int page;
        const char* key;
        const char* window;
    };
    const Case cases[] = {
        {"sp01.edBegin", 0, "F2", "shown TfrmHostLookup"},
        {"sp01.edFinal", 0, "F2", "shown TfrmHostLookup"},
        {"me02", 0, "F2", "shown TfrmHostCalendar"},
        {"sp01.edBegin", 0, "F1", "shown HelpBox"},
        {"edPrintDate", 1, "F2", "shown TfrmHostCalendar"},
        {"edNoteID", 1, "F2", "shown TfrmHostLookup"},
        {"edSignInID", 1, "F2", "shown TfrmHostLookup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.key);
        ShowPage(c.page);
        Host->Click(std::string("frmKvtr58 ") + c.field);
        // The mark is taken after the click and before the key, so only windows the key opened are
        // counted.
        const std::size_t mark = Host->Mark();
        X().Key(QString::fromLatin1(c.key));
        ASSERT_GE(Host->WaitLine(c.window, mark), 0) << "no window came";
        X().Key(QStringLiteral("Escape"));
        // Any "closed" line after the mark counts; the check below makes sure it was not the
        // option form that closed.
        ASSERT_GE(Host->WaitLine("closed", mark), 0) << "Escape did not close the window";
        const Layout after = Host->Settle();
        // Exactly one "shown" line of that window class: a second line would mean the key opened
        // the window twice.
        EXPECT_EQ(Host->LinesFrom(mark, c.window).size(), 1u) << "windows opened by one key";
        EXPECT_TRUE(Host->LinesFrom(mark, "closed TfrmKvtr58").empty()) << "the option form closed too";
        EXPECT_TRUE(after.Has("frmKvtr58 pgOption"));
    }
}

TEST_F(HostRealDisplayTest, TypedTextGoesToTheItemPanelWhenTheFormOpensAndWhenItsPageComesBack)
{
    struct Step {
        const char* keys;
        const char* text;
        const char* focus;
        const char* field;
    };
    // Row 1 types with no key first, since the caret is in the first item edit when the form
    // opens; Next and Prior are the X names of Page Down and Page Up, so ctrl+Next and ctrl+Prior
    // change the page, and focus is expected back in sp01.edBegin when page 0 returns.
    const Step steps[] = {
        {nullptr, "5101-0003", "sp01.edBegin", "sp01.edBegin"},
        {"ctrl+Next", nullptr, "edPrintDate", nullptr},
        {"ctrl+Prior", nullptr, "sp01.edBegin", nullptr},
        {"Tab", "5101-0008", "sp01.edFinal", "sp01.edFinal"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys ? step.keys : "typing after opening");
        if (step.keys)
            X().Key(QString::fromLatin1(step.keys));
        if (step.text)
            X().Type(step.text);
        const Layout layout = Host->Settle();
        EXPECT_EQ(layout.Focus.at("frmKvtr58"), step.focus);
        // Only steps that typed text check a field's contents; the page-change steps check focus
        // alone.
        if (step.field) {
            EXPECT_EQ(layout.At(std::string("frmKvtr58 ") + step.field).Text, step.text);
        }
    }
}

TEST_F(HostRealDisplayTest, AClickDuringAFailedDateCheckChangesNothingAndShowsOneMessage)
{
    struct Case {
        const char* dateField;
        int page;
        const char* clicked;
        const char* keptPage;
    };
    // Each date field is tried with a check box and with a page tab, on the page where the field
    // sits; keptPage is a control that shows only while that page is up.
    const Case cases[] = {
        {"me02", 0, "chk04", "tsOption1"},
        {"me02", 0, "pgOption.tab#1", "tsOption1"},
        {"edPrintDate", 1, "chkHTML", "tsOption2"},
        {"edPrintDate", 1, "pgOption.tab#0", "tsOption2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dateField) + " then " + c.clicked);
        ShowPage(c.page);
        Host->Click(std::string("frmKvtr58 ") + c.dateField);
        // Home puts the caret at the start of the field, so the typed value goes in from its first
        // position.
        X().Key(QStringLiteral("Home"));
        X().Type("20241399");
        const Layout before = Host->Settle();
        // The mark comes after the settle that follows the typing, so only a message raised by the
        // click is counted.
        const std::size_t mark = Host->Mark();
        Host->Click(std::string("frmKvtr58 ") + c.clicked);
        Host->AnswerMessage(mark);
        const Layout after = Host->Settle();
        // The click must raise exactly one message, not one for the lost focus and another for the
        // click.
        EXPECT_EQ(Host->LinesFrom(mark, "shown TMessageForm").size(), 1u) << "messages";
        EXPECT_TRUE(Contains(Host->LinesFrom(mark, "shown TMessageForm").front(), U8(u8"日期或时间不正确")));
        EXPECT_EQ(after.Focus.at("frmKvtr58"), c.dateField);
        EXPECT_TRUE(after.Has(std::string("frmKvtr58 ") + c.keptPage)) << "the page changed";
        for (const char* box : {"chk04", "chkHTML"}) {
            const std::string name = std::string("frmKvtr58 ") + box;
            // Only boxes on the current page appear in before, so the box on the other page is
            // skipped.
            if (before.Has(name)) {
                EXPECT_EQ(after.At(name).Checked, before.At(name).Checked) << box;
            }
        }
        // A good date lets the page go and the box change again.
        X().Key(QStringLiteral("ctrl+a"));
        X().Key(QStringLiteral("BackSpace"));
        const std::size_t clean = Host->Mark();
        const std::string clicked = std::string("frmKvtr58 ") + c.clicked;
        Host->Click(clicked);
        const Layout good = Host->Settle();
        EXPECT_TRUE(Host->LinesFrom(clean, "shown TMessageForm").empty());
        // Tabs carry '-', so a tab is judged by the page changing and a box by its state flipping.
        if (before.At(clicked).Checked != '-') {
            EXPECT_NE(good.At(clicked).Checked, before.At(clicked).Checked)
                << "the box did not change with a good date; the date is " << good.At(std::string("frmKvtr58 ") + c.dateField).Text;
        } else {
            EXPECT_FALSE(good.Has(std::string("frmKvtr58 ") + c.keptPage)) << "the page did not change with a good date";
        }
    }
}

TEST_F(HostRealDisplayTest, WindowsShownOverTheFormArePaintedAtOnce)
{
    test::TempDir shots;
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* window;
    };
    // The bad date of the last case is left in the field until it is cleared after the loop.
    const Case cases[] = {
        {"lookup window", [&] { Host->Click("frmKvtr58 sp01.edBegin"); X().Key(QStringLiteral("F2")); }, "TfrmHostLookup"},
        {"calendar", [&] { Host->Click("frmKvtr58 me02"); X().Key(QStringLiteral("F2")); }, "TfrmHostCalendar"},
        // Last: the bad date stays behind.
        {"message box", [&] { Host->Click("frmKvtr58 me02"); X().Key(QStringLiteral("Home")); X().Type("20241399"); X().Key(QStringLiteral("Tab")); }, "TMessageForm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t mark = Host->Mark();
        c.open();
        ASSERT_GE(Host->WaitLine(std::string("shown ") + c.window, mark), 0);
        const Layout layout = Host->Settle();
        // The window's rectangle comes from the host's own note, looked up by class, not from the
        // window system.
        ASSERT_EQ(layout.Forms.count(c.window), 1u);
        const QRect r = layout.Forms.at(c.window);
        // The whole screen is taken from the framebuffer and Spread is measured over the window's
        // rectangle only.
        const QImage screen = X().Shot(shots.File(std::string(c.window) + ".png"));
        EXPECT_GT(Spread(screen, r.x(), r.y(), r.width(), r.height()), 12.0) << "the window is one flat colour (black)";
        X().Key(QStringLiteral("Escape"));
        ASSERT_GE(Host->WaitLine(std::string("closed ") + c.window, mark), 0);
    }

    // The bad date is cleared (the caret is still in it).
    X().Key(QStringLiteral("ctrl+a"));
    X().Key(QStringLiteral("BackSpace"));

    // Qt's own pop-ups: the windows that come up beside those already there.
    struct PopUp {
        const char* what;
        int page;
        bool closedByEscape; ///< else by moving the mouse away
        std::function<void(const Layout&)> open;
    };
    const PopUp popUps[] = {
        {"tool tip of the date picker button", 0, false, [&](const Layout& layout) {
             const Control& button = layout.At("frmKvtr58 F2Button1");
             X().MoveMouse(button.CenterX(), button.CenterY());
             X().MoveMouse(button.CenterX() + 1, button.CenterY() + 1);
         }},
        {"drop-down of the date type", 1, true, [&](const Layout& layout) {
             X().Click(layout.At("frmKvtr58 cboDateType").CenterX(), layout.At("frmKvtr58 cboDateType").CenterY());
         }},
    };
    for (const PopUp& p : popUps) {
        SCOPED_TRACE(p.what);
        ShowPage(p.page);
        // These pop-ups are not in the host's note, so they are found as kvtrhost windows whose
        // rectangle was not there before.
        const std::vector<QRect> before = X().WindowRects("kvtrhost");
        p.open(Host->Settle());
        std::vector<QRect> added;
        ASSERT_TRUE(ScreenHost::WaitFor([&] {
            added.clear();
            for (const QRect& r : X().WindowRects("kvtrhost"))
                if (std::find(before.begin(), before.end(), r) == before.end())
                    added.push_back(r);
            return !added.empty();
        })) << "no pop-up came";
        const QImage screen = X().Shot(shots.File("popup.png"));
        EXPECT_GT(Spread(screen, added.front().x(), added.front().y(), added.front().width(), added.front().height()), 12.0);
        if (p.closedByEscape)
            X().Key(QStringLiteral("Escape"));
        // Moving the pointer away closes the tool tip; it is also done after Escape, for the
        // drop-down.
        X().MoveMouse(0, 700);
        // The pop-up counts as gone once the number of kvtrhost windows is back to the count
        // before it opened.
        ASSERT_TRUE(ScreenHost::WaitFor([&] { return X().WindowRects("kvtrhost").size() <= before.size(); })) << "the pop-up stayed";
    }
}

TEST_F(HostRealDisplayTest, ACaptionClickAndAnArrowKeyChooseARadioItem)
{
    struct Step {
        int page;
        const char* caption; ///< clicked on its caption; null: the key is pressed
        const char* key;
        const char* chosen;
        const char* left;
    };
    // A caption click chooses on the given page; the rows with no caption press a key on whatever
    // page the row before left up, and the chosen item must also take the focus.
    const Step steps[] = {
        {0, "rg03#1", nullptr, "rg03#1", "rg03#0"},
        {0, nullptr, "Left", "rg03#0", "rg03#1"},
        {0, nullptr, "Down", "rg03#1", "rg03#0"},
        {1, "rdoRealTime", nullptr, "rdoRealTime", "rdoQueue"},
        {1, nullptr, "Down", "rdoQueue", "rdoRealTime"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.caption ? std::string("caption of ") + step.caption : std::string(step.key));
        if (step.caption) {
            ShowPage(step.page);
            Host->ClickCaption(std::string("frmKvtr58 ") + step.caption);
        } else {
            X().Key(QString::fromLatin1(step.key));
        }
        const Layout layout = Host->Settle();
        // After each step the chosen item reads '1' and the one it replaced '0'.
        EXPECT_EQ(layout.At(std::string("frmKvtr58 ") + step.chosen).Checked, '1');
        EXPECT_EQ(layout.At(std::string("frmKvtr58 ") + step.left).Checked, '0');
        EXPECT_EQ(layout.Focus.at("frmKvtr58"), step.chosen);
    }
}

TEST_F(HostRealDisplayTest, F2OnAFooterCodeFillsTheSameLinesAsTypingIt)
{
    struct Case {
        const char* code;
        const char* lines[3];
    };
    const Case cases[] = {{"edNoteID", {"edNote1", "edNote2", "edNote3"}}, {"edSignInID", {"edSignIn1", "edSignIn2", "edSignIn3"}}};
    ShowPage(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::string code = std::string("frmKvtr58 ") + c.code;
        // The code is the field's first character followed by "001": a field reading "X123" gives
        // "X001"; an empty field gives "001".
        const std::string first = Host->Settle().At(code).Text.substr(0, 1) + "001";
        Host->Click(code);
        X().Key(QStringLiteral("ctrl+a"));
        X().Type(first);
        X().Key(QStringLiteral("Tab"));
        // The lines filled by typing the code and leaving with Tab are the baseline the lookup
        // must match.
        const Layout typed = Host->Settle();

        Host->Click(code);
        X().Key(QStringLiteral("ctrl+a"));
        // The field is emptied before F2, so whatever it holds afterwards came from the lookup.
        X().Key(QStringLiteral("BackSpace"));
        const std::size_t mark = Host->Mark();
        X().Key(QStringLiteral("F2"));
        ASSERT_GE(Host->WaitLine("shown TfrmHostLookup", mark), 0);
        // Typing into the lookup and pressing Return picks the same code as was typed in the first
        // half.
        X().Type(first);
        X().Key(QStringLiteral("Return"));
        ASSERT_GE(Host->WaitLine("closed TfrmHostLookup", mark), 0);
        const Layout picked = Host->Settle();
        EXPECT_EQ(picked.At(code).Text, first);
        for (const char* line : c.lines)
            EXPECT_EQ(picked.At(std::string("frmKvtr58 ") + line).Text, typed.At(std::string("frmKvtr58 ") + line).Text) << line;
    }
}

TEST_F(HostRealDisplayTest, ResizingKeepsTheBottomButtonsAtTheRightEdge)
{
    const std::vector<std::string> windows = X().Windows("^" + U8(u8"产品结构成本表"));
    ASSERT_FALSE(windows.empty());
    const Layout before = Host->Settle();
    const QRect form = before.Forms.at("frmKvtr58");
    // QRect::right() is x + width - 1, so with a form at x 100, width 600 (right 699) and a button
    // with Left 600, Width 80, the gap is 19; the same formula is used after the resize, so only a
    // change in the gap counts.
    const int okGap = form.right() - (before.At("frmKvtr58 btnOk").Left + before.At("frmKvtr58 btnOk").Width);
    const int cancelGap = form.right() - (before.At("frmKvtr58 btnCancel").Left + before.At("frmKvtr58 btnCancel").Width);
    // One size is wider and taller, the next narrower again, so the buttons must follow the edge
    // both ways.
    const QSize sizes[] = {{form.width() + 160, form.height() + 60}, {form.width() + 40, form.height()}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        X().Xdotool({QStringLiteral("windowsize"), QString::fromStdString(windows.front()), QString::number(size.width()), QString::number(size.height())});
        Layout after;
        // The resize reaches the form asynchronously, so the layout is reread until the form's
        // width is the one asked for.
        ASSERT_TRUE(ScreenHost::WaitFor([&] {
            after = Host->Settle();
            return after.Forms.at("frmKvtr58").width() == size.width();
        })) << "the form did not take the new size";
        const QRect now = after.Forms.at("frmKvtr58");
        EXPECT_EQ(now.right() - (after.At("frmKvtr58 btnOk").Left + after.At("frmKvtr58 btnOk").Width), okGap);
        EXPECT_EQ(now.right() - (after.At("frmKvtr58 btnCancel").Left + after.At("frmKvtr58 btnCancel").Width), cancelGap);
    }
}

} // namespace

TEST_F(HostRealDisplayTest, ADirectQueryShowsItsReportInTheViewerPainted)
{
    // The caret is in the first item edit when the form opens.
    X().Type("5101-0001");
    X().Key(QStringLiteral("Tab"));
    X().Type("5101-0002");
    // Windows already there are recorded, so the viewer is found as a new one.
    const std::vector<QRect> before = X().WindowRects("kvtrhost");
    Host->Click("frmKvtr58 btnQuery");
    ASSERT_TRUE(ScreenHost::WaitFor([&] { return !X().Windows("^" + U8(u8"报表查看")).empty(); })) << "no report viewer came";
    std::vector<QRect> added;
    // Only new windows wider than 300 pixels count, so a small pop-up is not taken for the viewer.
    ASSERT_TRUE(ScreenHost::WaitFor([&] {
        added.clear();
        for (const QRect& r : X().WindowRects("kvtrhost"))
            if (std::find(before.begin(), before.end(), r) == before.end() && r.width() > 300)
                added.push_back(r);
        return !added.empty();
    }));
    test::TempDir shots;
    const QImage screen = X().Shot(shots.File("viewer.png"));
    EXPECT_GT(Spread(screen, added.front().x(), added.front().y(), added.front().width(), added.front().height()), 12.0)
        << "the viewer is one flat colour";

    // The viewer stands beside the form, not over it, and the form still takes keys and clicks.
    // (On a screen too narrow for both, the form moves to its left edge first.)
    Layout layout;
    // Passes once no kvtrhost window wider than 700 pixels overlaps the form's rectangle; the form
    // itself is a window of that class, so this passes only while the form is 700 pixels wide or
    // narrower.
    EXPECT_TRUE(ScreenHost::WaitFor([&] {
        layout = Host->Settle();
        const QRect form = layout.Forms.at("frmKvtr58");
        const auto windows = X().WindowRects("kvtrhost");
        return std::none_of(windows.begin(), windows.end(), [&](const QRect& r) { return r.width() > 700 && r.intersects(form); });
    })) << "the viewer covers the form";
    const Control& cancel = layout.At("frmKvtr58 btnCancel");
    // A flat area where Cancel should be means another window is painted over it.
    EXPECT_GT(Spread(X().Shot(shots.File("beside.png")), cancel.Left, cancel.Top, cancel.Width, cancel.Height), 12.0)
        << "the form's Cancel is not to be seen";
    Host->Click("frmKvtr58 sp01.edFinal");
    X().Key(QStringLiteral("ctrl+a"));
    X().Type("5101-0003");
    EXPECT_TRUE(ScreenHost::WaitFor([&] { return Host->Settle().At("frmKvtr58 sp01.edFinal").Text == "5101-0003"; }))
        << "the form took no keys beside the viewer";

    // The report it shows is the one the run wrote for the logged job.
    const auto jobs = Host->Jobs();
    // Exactly one job: the query made one, and it must have finished with its report.html under
    // Reports/JOBID/ in the home.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs.back().State, "finished");
    EXPECT_TRUE(std::filesystem::exists(Home->File("Reports/" + jobs.back().JobId + "/report.html")));
    EXPECT_TRUE(Host->Settle().Has("frmKvtr58 btnQuery")) << "the form went away";
}

TEST_F(HostRealDisplayTest, ATraditionalInterfaceShowsTraditionalTitlesAndMessageBoxes)
{
    // The fixture's host is replaced: the old host is killed first, then a new home is made for an
    // installation with interface code page 950.
    Host.reset();
    Home = std::make_unique<test::TempDir>();
    Host = std::make_unique<ScreenHost>(*Display, *Home, "950");
    ASSERT_EQ(Host->OpenForm(), "");
    // The form's own title bar (the window system learns a title a moment after the window shows).
    EXPECT_TRUE(ScreenHost::WaitFor([&] { return !X().Windows("^" + U8(u8"產品結構成本表")).empty(); }))
        << "the form's title is not Traditional";
    // The form title in the 936 interface's characters must not show on any window.
    EXPECT_TRUE(X().Windows("^" + U8(u8"产品结构成本表")).empty());

    // A message box: its title and its text in Traditional, sized to its text.
    const std::size_t mark = Host->Mark();
    Host->Click("frmKvtr58 me02");
    X().Type("20241399");
    X().Key(QStringLiteral("Tab"));
    ASSERT_GE(Host->WaitLine("shown TMessageForm", mark), 0);
    // Two windows carry the Traditional title: the form and the message box raised over it.
    EXPECT_TRUE(ScreenHost::WaitFor([&] { return X().Windows("^" + U8(u8"產品結構成本表")).size() == 2; }))
        << "the box's title is the form's, in Traditional";
    const Layout layout = Host->Settle();
    test::TempDir shots;
    // The box's rectangle is read by its class, which ReadLayoutLine stores besides its name.
    const QRect box = layout.Forms.at("TMessageForm");
    EXPECT_GT(Spread(X().Shot(shots.File("box.png")), box.x(), box.y(), box.width(), box.height()), 12.0);
    X().Key(QStringLiteral("Return"));
    ASSERT_GE(Host->WaitLine("closed TMessageForm", mark), 0);
}
