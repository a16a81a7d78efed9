#include "host/ScreenDialogDriver.h"

#include "platform/classes/TypInfo.h"
#include "platform/controls/TPageControl.h"
#include "platform/forms/TMessageForm.h"
#include "platform/forms/TScreen.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QString>

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace kvtr::host {

namespace {

std::string ScreenText(const TControl& control, const AnsiString& bytes)
{
    std::string text = control.ToScreenText(bytes).toStdString();
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// The component's name with the names of its owners below the form, joined by ".".
std::string QualifiedName(const TComponent& component, const TForm& form)
{
    std::string name = component.Name();
    for (const TComponent* owner = component.Owner(); owner && owner != &form; owner = owner->Owner())
        name = owner->Name() + "." + name;
    return name;
}

std::string Bounds(int left, int top, int width, int height)
{
    return std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " " + std::to_string(height);
}

// How the notes name a control: its qualified name; a control without a name (the buttons of a
// radio group) is its named parent's child number I, PARENT#I; empty when neither has a name.
std::string NoteName(const TControl& control, const TForm& form)
{
    if (!control.Name().empty())
        return QualifiedName(control, form);
    const TWinControl* parent = control.Parent();
    if (!parent || parent == &form || parent->Name().empty())
        return {};
    const auto& siblings = parent->ControlList();
    const auto at = std::find(siblings.begin(), siblings.end(), &control) - siblings.begin();
    return QualifiedName(*parent, form) + "#" + std::to_string(at);
}

int SignalPipe[2] = {-1, -1};

void LayoutSignal(int)
{
    const char byte = 1;
    // Only a write is safe in a signal handler; the event loop reads the byte.
    [[maybe_unused]] const auto written = ::write(SignalPipe[1], &byte, 1);
}

} // namespace

ScreenDialogDriver::ScreenDialogDriver(const std::string& logPath)
{
    if (!logPath.empty())
        m_log.open(logPath, std::ios::binary | std::ios::app);
}

void ScreenDialogDriver::Note(const std::string& line)
{
    if (!m_log.is_open())
        return;
    m_log << line << '\n';
    m_log.flush();
}

TModalResult ScreenDialogDriver::RunModal(TForm& form)
{
    const std::string kind = form.ClassName();
    std::string shown = "shown " + kind + " " + ScreenText(form, form.Caption());
    if (const auto* message = dynamic_cast<const TMessageForm*>(&form))
        shown += " | " + ScreenText(form, message->Message());
    Note(shown);
    const TModalResult result = QtDialogDriver::RunModal(form);
    Note("closed " + kind + " " + std::to_string(static_cast<int>(result)));
    return result;
}

} // namespace kvtr::host

namespace kvtr::host {

void ScreenDialogDriver::NoteLayout()
{
    for (int i = 0; i < Screen->FormCount(); ++i) {
        const TForm* form = Screen->Forms(i);
        if (!form->Visible())
            continue;
        const std::string name = form->Name().empty() ? std::string(form->ClassName()) : form->Name();
        const TPoint at = form->ClientToScreen(Point(0, 0));
        Note("form " + name + " " + form->ClassName() + " " + Bounds(at.X, at.Y, form->ClientWidth(), form->ClientHeight()));
        const TWinControl* focus = form->ActiveControl();
        const std::string focusName = focus ? NoteName(*focus, *form) : std::string();
        Note("focus " + name + " " + (focusName.empty() ? std::string("-") : focusName));
        NoteControls(*form, name);
    }
    Note("layout " + std::to_string(++m_layouts));
}

void ScreenDialogDriver::NoteControl(const TControl& control, const std::string& formName, const std::string& name)
{
    const TPoint at = control.ClientToScreen(Point(0, 0));
    const std::string checked = !HasProperty(&control, "Checked") ? "-" : GetOrdProp(&control, "Checked") ? "1" : "0";
    Note("control " + formName + " " + name + " " + Bounds(at.X, at.Y, control.Width(), control.Height()) + " " + checked
         + " " + ScreenText(control, control.Text()));
    // The tabs of a page control are parts of one widget: each is noted as NAME.tab#I.
    const auto* pages = dynamic_cast<const TPageControl*>(&control);
    for (int i = 0; pages && i < pages->TabCount(); ++i) {
        const TRect tab = pages->TabRect(i);
        const TPoint tabAt = control.ClientToScreen(Point(tab.Left, tab.Top));
        Note("control " + formName + " " + name + ".tab#" + std::to_string(i) + " " + Bounds(tabAt.X, tabAt.Y, tab.Width(), tab.Height()) + " -");
    }
}

void ScreenDialogDriver::NoteControls(const TWinControl& parent, const std::string& formName)
{
    const TForm* form = GetParentForm(&parent);
    for (const TControl* control : parent.ControlList()) {
        if (!control->Showing())
            continue;
        // A control without a name (the buttons of a radio group) is its parent's child number i.
        const std::string name = NoteName(*control, *form);
        if (!name.empty())
            NoteControl(*control, formName, name);
        if (const auto* win = dynamic_cast<const TWinControl*>(control))
            NoteControls(*win, formName);
    }
}

void ScreenDialogDriver::NoteLayoutOnSignal()
{
    if (!m_log.is_open() || SignalPipe[0] >= 0 || ::pipe(SignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(SignalPipe[0], QSocketNotifier::Read, QGuiApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] {
        char byte = 0;
        if (::read(SignalPipe[0], &byte, 1) != 1)
            return;
        // Input the window system sent before the signal came is handled first, so the notes
        // show what it did.
        QGuiApplication::sync();
        NoteLayout();
    });
    std::signal(SIGUSR1, LayoutSignal);
}

} // namespace kvtr::host
