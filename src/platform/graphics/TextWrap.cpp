#include "platform/graphics/TextWrap.h"

#include <QFontMetrics>

namespace kvtr {

namespace {

// Punctuation that closes a phrase: a line may end after it, never start with it.
bool ClosesPhrase(QChar c)
{
    static const QString closing = QStringLiteral(u"，。！？；：、）」』》〉】,.!?;:)]}%");
    return closing.contains(c);
}

bool IsWide(QChar c)
{
    return c.unicode() >= 0x2E80;
}

// True when a line may break between a and b (after a).
bool GoodBreak(QChar a, QChar b)
{
    if (ClosesPhrase(b))
        return false;
    return a.isSpace() || ClosesPhrase(a) || (IsWide(a) != IsWide(b) && !a.isPunct() && !b.isPunct());
}

void WrapParagraph(const QString& paragraph, const QFontMetrics& metrics, int width, QStringList& lines)
{
    int start = 0;
    while (start < paragraph.size()) {
        // The longest run from start that fits.
        int end = start + 1;
        while (end < paragraph.size() && metrics.horizontalAdvance(paragraph.mid(start, end + 1 - start)) <= width)
            ++end;
        if (end < paragraph.size()) {
            // A preferred break in the second half of the run, else any break between characters
            // that does not start the next line with closing punctuation.
            int cut = -1;
            for (int p = end; p > start && p * 2 >= start * 2 + (end - start); --p)
                if (GoodBreak(paragraph[p - 1], paragraph[p])) {
                    cut = p;
                    break;
                }
            if (cut < 0) {
                cut = end;
                while (cut > start + 1 && ClosesPhrase(paragraph[cut]))
                    --cut;
            }
            end = cut;
        }
        QString line = paragraph.mid(start, end - start);
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        lines << line;
        start = end;
        while (start < paragraph.size() && paragraph[start] == QLatin1Char(' '))
            ++start;
    }
}

} // namespace

QStringList WrapText(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty())
            lines << QString();
        else
            WrapParagraph(paragraph, metrics, width, lines);
    }
    return lines;
}

} // namespace kvtr
