#pragma once

#include "platform/forms/QtDialogDriver.h"

#include <fstream>
#include <string>

namespace kvtr {
class TControl;
class TWinControl;
}

namespace kvtr::host {

/// Runs modal forms on screen like the Qt driver and, when given a log file, notes in it each
/// window the form opens and how it ended (one UTF-8 line each, written at once), so that a
/// run driven by a person or by real input events can be followed from outside.
class ScreenDialogDriver : public QtDialogDriver {
public:
    /// logPath empty: no log.
    explicit ScreenDialogDriver(const std::string& logPath);

    TModalResult RunModal(TForm& form) override;
    /// Notes one line (the host's own windows, such as the help box).
    void Note(const std::string& line);
    /// Notes every shown form ("form NAME CLASS LEFT TOP WIDTH HEIGHT" of its client area on the
    /// screen, "focus NAME CONTROL") and each of its showing controls ("control FORM NAME LEFT
    /// TOP WIDTH HEIGHT CHECKED TEXT", CHECKED 0, 1 or - without that property; parts of a
    /// component are OWNER.NAME, unnamed children PARENT#I, tabs PAGES.tab#I), then "layout N"
    /// with the count of such notes so far.
    void NoteLayout();
    /// With a log, the signal SIGUSR1 makes the host note the layout (from the event loop, once
    /// the input that came before it has been handled).
    void NoteLayoutOnSignal();

private:
    void NoteControls(const TWinControl& parent, const std::string& formName);
    void NoteControl(const TControl& control, const std::string& formName, const std::string& name);

    std::ofstream m_log;
    int m_layouts = 0;
};

} // namespace kvtr::host
