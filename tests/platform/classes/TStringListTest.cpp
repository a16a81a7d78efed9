/*
 * Covers TStringList behaviour that callers depend on. Text splits on CR LF, LF or CR and joins
 * with CR LF, and name=value lookups ignore case. Attached objects move with their lines, sorted
 * lists drop or refuse duplicates, and OnChange fires once per update batch.
 */
#include "platform/classes/TComponent.h"
#include "platform/classes/TStringList.h"

#include <gtest/gtest.h>

using namespace kvtr;

TEST(TStringList, TextJoinsLinesWithCrLfAndSplitsAnyBreak)
{
    TStringList list;
    // Four lines, each ended differently; the trailing break adds no empty fifth line.
    list.SetText("a\r\nb\nc\rd\r\n");
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Get(3), "d");
    EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n");
    list.SetText("");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Text(), "");
}

TEST(TStringList, ValuesOfNameValueLines)
{
    TStringList list;
    list.Add("sp01=\xB2\xE2\xCA\xD4");
    list.Add("Edit1.Color=11534335");
    EXPECT_EQ(list.Values("SP01"), "\xB2\xE2\xCA\xD4");
    EXPECT_EQ(list.Values("Edit1.Color"), "11534335");
    EXPECT_EQ(list.Values("missing"), "");
    list.SetValue("Edit1.Color", "255");
    list.SetValue("new", "1");
    // An empty value removes the whole line instead of leaving "sp01=".
    list.SetValue("sp01", "");
    EXPECT_EQ(list.Text(), "Edit1.Color=255\r\nnew=1\r\n");
    EXPECT_EQ(list.Names(0), "Edit1.Color");
    EXPECT_EQ(list.ValueFromIndex(1), "1");
}

TEST(TStringList, ObjectsTravelWithTheirLines)
{
    TStringList list;
    TComponent a(nullptr);
    TComponent b(nullptr);
    list.AddObject("b", &b);
    list.AddObject("a", &a);
    // Sort reorders the lines and their objects together.
    list.Sort();
    EXPECT_EQ(list.Objects(0), &a);
    EXPECT_EQ(list.IndexOfObject(&b), 1);
    list.Delete(0);
    EXPECT_EQ(list.Objects(0), &b);
}

TEST(TStringList, SortedListFindsWithoutRegardToCaseAndIgnoresDuplicates)
{
    TStringList list;
    list.SetSorted(true);
    // With the default duplicate setting, "apple" is dropped as a case-insensitive duplicate of
    // "Apple", which was added first.
    for (const char* s : {"pear", "Apple", "fig", "apple"})
        list.Add(s);
    EXPECT_EQ(list.Text(), "Apple\r\nfig\r\npear\r\n");
    EXPECT_EQ(list.IndexOf("PEAR"), 2);
    EXPECT_EQ(list.IndexOf("kiwi"), -1);
    list.SetDuplicates(dupError);
    // After switching to dupError, a duplicate that differs only in case throws instead.
    EXPECT_THROW(list.Add("FIG"), EListError);
}

TEST(TStringList, DoubleByteTrailBytesAreNotCaseFolded)
{
    // 0xB0 0x41 and 0xB0 0x61 are two different GB characters, not one in two cases.
    TStringList list;
    list.Add("\xB0\x41");
    EXPECT_EQ(list.IndexOf("\xB0\x61"), -1);
    EXPECT_EQ(list.IndexOf("\xB0\x41"), 0);
}

TEST(TStringList, ChangeIsNotifiedOncePerUpdate)
{
    TStringList list;
    int changes = 0;
    list.SetOnChange(TNotifyEvent([&](TObject*) { ++changes; }));
    list.Add("a");
    EXPECT_EQ(changes, 1);
    // Changes between BeginUpdate and EndUpdate are reported once, at EndUpdate.
    list.BeginUpdate();
    list.Add("b");
    list.Add("c");
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    // A quoted field may hold a space, and CommaText writes the quotes back.
    list.SetCommaText("x,\"y z\",w");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(list.Get(1), "y z");
    EXPECT_EQ(list.CommaText(), "x,\"y z\",w");
}
