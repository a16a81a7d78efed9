#pragma once
// What the control tests share: one offscreen QApplication per program, a scripted dialog
// driver per test, and a form that is shown (so that focus moves) and freed with the test.

#include <controls/GlyphRes.h>

#include <platform/forms/DialogDriver.h>
#include <platform/forms/ScriptedDialogDriver.h>
#include <platform/forms/TForm.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <memory>

namespace kvtr::test {

/// The folder the glyph library is built in (test programs live elsewhere).
inline AnsiString GlyphFolder()
{
#ifdef KVTR_GLYPH_FOLDER
    return KVTR_GLYPH_FOLDER;
#else
    return {};
#endif
}

inline void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "controls-test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        SetGlyphLibraryFolder(GlyphFolder());
        Dialogs = std::make_shared<ScriptedDialogDriver>();
        SetDialogDriver(Dialogs);
        Form = CreateComponent<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
    }
    void TearDown() override
    {
        FreeAndNil(Form);
        SetDialogDriver(nullptr);
    }
    void ShowForm()
    {
        Form->Show();
        QApplication::processEvents();
    }

    std::shared_ptr<ScriptedDialogDriver> Dialogs;
    TForm* Form = nullptr;
};

} // namespace kvtr::test
