/*
 * Draws the tab captions itself. The constructor turns owner drawing on, the control calls DrawTab
 * for each tab, and DrawTab maps the tab number to a page through TabPage, since pages with hidden
 * tabs have no tab. A handler set in OnDrawTab replaces the built-in drawing.
 */
#include "TExtPageControl.h"

#include <platform/controls/TTabSheet.h>

namespace kvtr {

const PropertyTable& TExtPageControl::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TExtPageControl", TPageControl::Published(), {});
    return table;
}

TExtPageControl::TExtPageControl(TComponent* owner)
    : TPageControl(owner)
{
    SetOwnerDraw(true);
}

TExtPageControl::~TExtPageControl() = default;

TTabSheet* TExtPageControl::TabPage(int tabIndex) const
{
    TTabSheet* page = nullptr;
    int visibleCount = 0;
    // Stops as soon as the count of visible tabs passes tabIndex. With pages A (visible), B
    // (hidden) and C (visible), tabIndex 1 ends on C; a negative tabIndex never enters the loop
    // and gives null.
    for (int i = 0; i < PageCount() && visibleCount <= tabIndex; ++i) {
        page = Pages(i);
        if (page->TabVisible())
            ++visibleCount;
    }
    return page;
}

void TExtPageControl::DrawTab(int tabIndex, const TRect& rect, bool active)
{
    // With a handler set, drawing is left to the base class.
    if (OnDrawTab()) {
        TPageControl::DrawTab(tabIndex, rect, active);
        return;
    }
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    TRect r = rect;
    // The style is copied, given or stripped of bold, then set back on the font.
    TFontStyles style = canvas->Font()->Style();
    if (active) {
        // The active tab's fill is 2 pixels smaller on every side.
        r = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
        canvas->Font()->SetColor(clCaptionText);
        style << fsBold;
        canvas->Brush()->SetColor(clActiveCaption);
    } else {
        canvas->Font()->SetColor(clInactiveCaptionText);
        style >> fsBold;
        canvas->Brush()->SetColor(clInactiveCaption);
    }
    canvas->Font()->SetStyle(style);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(r);
    // Inactive text is moved down 2 pixels after the fill.
    if (!active)
        r.Top += 2;
    TTabSheet* page = TabPage(tabIndex);
    // Without a page only the background is drawn.
    if (!page)
        return;
    const AnsiString caption = page->Caption();
    // Centred in the rectangle: a width of 80 and a text width of 50 give x = Left + 15.
    const int x = r.Left + (r.Width() - canvas->TextWidth(caption)) / 2;
    const int y = r.Top + (r.Height() - canvas->TextHeight(caption)) / 2;
    // Clear brush so the text does not repaint the fill behind it.
    canvas->Brush()->SetStyle(bsClear);
    canvas->TextRect(r, x, y, caption);
}

} // namespace kvtr
