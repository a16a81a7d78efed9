/*
 * Checks that TLabel turns its byte caption into screen text through the font charset, resizes to
 * its caption while AutoSize is on, and drops its FocusControl when that control is freed. Each
 * test creates and frees its own form.
 */
#include "support/QtApp.h"

#include <platform/controls/TEdit.h>
#include <platform/forms/TForm.h>
#include <platform/controls/TLabel.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

using namespace kvtr;

TEST(TLabelTest, CaptionIsDrawnThroughTheFontCharset)
{
    test::EnsureApplication();
    TForm* form = CreateComponent<TForm>(nullptr);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("确定");
    label->Font()->SetCharset(GB2312_CHARSET);
    // Switching the charset changes only the screen text. The stored caption bytes stay the same.
    EXPECT_EQ(label->ToScreenText(label->Caption()), QString::fromUtf16(u"确定"));
    const int gbWidth = label->Width();
    label->Font()->SetCharset(CHINESEBIG5_CHARSET);
    EXPECT_NE(label->ToScreenText(label->Caption()), QString::fromUtf16(u"确定"));
    EXPECT_EQ(label->Caption(), "确定");
    EXPECT_GT(gbWidth, 0);
    form->Free();
}

TEST(TLabelTest, AutoSizeFollowsTheTextAndFocusControlIsForgottenWhenFreed)
{
    test::EnsureApplication();
    TForm* form = CreateComponent<TForm>(nullptr);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetCaption("A");
    const int narrow = label->Width();
    label->SetCaption("A much longer caption");
    EXPECT_GT(label->Width(), narrow);
    // With AutoSize off, the width from the long caption is kept, so the short caption no longer
    // shrinks the label.
    label->SetAutoSize(false);
    label->SetCaption("A");
    EXPECT_GT(label->Width(), narrow);

    auto* edit = new TEdit(form);
    label->SetFocusControl(edit);
    // Freeing the edit clears the label's reference, so FocusControl returns null instead of a
    // dangling pointer.
    edit->Free();
    EXPECT_EQ(label->FocusControl(), nullptr);
    form->Free();
}
