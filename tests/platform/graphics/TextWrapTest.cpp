#include "support/QtApp.h"

#include <platform/graphics/TextWrap.h>

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

using namespace kvtr;

TEST(TextWrap, ChineseBreaksAfterPunctuationOrBetweenPhrasesAndNeverBeforeClosingPunctuation)
{
    test::EnsureApplication();
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    const QFontMetrics metrics(font);
    // Widths in characters of the font's wide cell, plus a little: the lines must fit exactly.
    const int cell = metrics.horizontalAdvance(QChar(u'日'));
    struct Case { const char16_t* text; int cells; std::vector<const char16_t*> lines; };
    const Case cases[] = {
        // Fits: one line, whatever its length in characters.
        {u"日期或時間不正確！", 12, {u"日期或時間不正確！"}},
        // A break after "！" rather than inside "不正確".
        {u"日期或時間不正確！選擇有效日期", 10, {u"日期或時間不正確！", u"選擇有效日期"}},
        // No preferred break: a character boundary, but "！" never starts a line.
        {u"月底成本計算完成了嗎！", 10, {u"月底成本計算完成了", u"嗎！"}},
        // A code is never cut: the line breaks at a space.
        {u"請輸入 5101-0001 到 5101-0002", 12, {u"請輸入 5101-0001 到", u"5101-0002"}},
        // The text's own line breaks stay.
        {u"第一行\n第二行", 20, {u"第一行", u"第二行"}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const int width = c.cells * cell + cell / 2;
        const QStringList lines = WrapText(text, metrics, width);
        QStringList expected;
        for (const char16_t* line : c.lines)
            expected << QString::fromUtf16(line);
        EXPECT_EQ(lines, expected) << text.toStdString() << " -> " << lines.join(QLatin1Char('|')).toStdString();
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    }
}
