/*
 * Strips the "&" markers from a caption, finds the marked character and draws the caption with
 * that character underlined. StripAccelerator is the single parser. AcceleratorOf and
 * DrawAcceleratedText both use the position it reports in the stripped text, so all three agree on
 * which character is marked.
 */
#include "Accelerator.h"

#include <platform/graphics/TCanvas.h>

#include <algorithm>
#include <cctype>

namespace kvtr {

AnsiString StripAccelerator(const AnsiString& caption, int* underlineAt)
{
    AnsiString shown;
    int underline = -1;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        // A trailing "&" has nothing after it and is kept as text. Only the first single "&" sets
        // the underline. Example: "A&&B &Cd" gives "A&B Cd" with the underline at 4.
        if (caption[i] == '&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != '&' && underline < 0)
                underline = static_cast<int>(shown.size());
        }
        shown += caption[i];
    }
    if (underlineAt)
        *underlineAt = underline;
    return shown;
}

char AcceleratorOf(const AnsiString& caption)
{
    int at = -1;
    const AnsiString shown = StripAccelerator(caption, &at);
    if (at < 0)
        return 0;
    const auto ch = static_cast<unsigned char>(shown[static_cast<std::size_t>(at)]);
    // A lead byte of a double-byte character cannot be typed as an accelerator.
    if (ch >= 0x80)
        return 0;
    return static_cast<char>(std::tolower(ch));
}

bool IsAccelerator(char ch, const AnsiString& caption)
{
    const char accelerator = AcceleratorOf(caption);
    return accelerator != 0 && static_cast<char>(std::tolower(static_cast<unsigned char>(ch))) == accelerator;
}

void DrawAcceleratedText(TCanvas& canvas, const TRect& rect, const AnsiString& caption)
{
    if (rect.IsEmpty())
        return;
    int at = -1;
    const AnsiString shown = StripAccelerator(caption, &at);
    const int textHeight = canvas.TextHeight(shown);
    // A 20-pixel rect with 14-pixel text gives y = Top + 3.
    const int y = rect.Top + (rect.Height() - textHeight) / 2;
    canvas.TextRect(rect, rect.Left, y, shown);
    if (at < 0)
        return;
    const int x0 = rect.Left + canvas.TextWidth(shown.substr(0, static_cast<std::size_t>(at)));
    const int x1 = x0 + canvas.TextWidth(shown.substr(static_cast<std::size_t>(at), 1));
    // The underline runs under the accelerator's byte, 2 pixels above the text's bottom, but never
    // below rect.Bottom - 1.
    const int lineY = std::min(y + textHeight - 2, rect.Bottom - 1);
    if (x0 >= rect.Right)
        return;
    canvas.Pen()->SetColor(canvas.Font()->Color());
    canvas.MoveTo(x0, lineY);
    canvas.LineTo(std::min(x1, rect.Right), lineY);
}

} // namespace kvtr
