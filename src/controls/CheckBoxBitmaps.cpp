#include "CheckBoxBitmaps.h"

#include <platform/graphics/TBitmap.h>

namespace kvtr {

namespace {

constexpr int PictureWidth = 19;
constexpr int PictureHeight = 14;

// The standard 16-colour palette entries the pictures use.
constexpr TColor Olive = clOlive;
constexpr TColor White = clWhite;
constexpr TColor Silver = clSilver;
constexpr TColor DarkGray = clGray;
constexpr TColor Blue = clBlue;
constexpr TColor Navy = clNavy;

void Put(TBitmap& bitmap, int x, int y, TColor color)
{
    if (x >= 0 && x < PictureWidth && y >= 0 && y < PictureHeight)
        bitmap.SetPixel(x, y, color);
}

// The empty box: 13 wide, on rows 1 to 12, lit from the top left.
void DrawBox(TBitmap& bitmap)
{
    for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x)
            Put(bitmap, x, y, Olive);
    for (int y = 1; y <= 12; ++y) {
        for (int x = 0; x <= 12; ++x) {
            TColor color = Silver;
            if (y == 12 || x == 12)
                color = DarkGray;
            else if (y == 1 || x == 0)
                color = White;
            Put(bitmap, x, y, color);
        }
    }
}

// A tick whose short arm goes down from the left and whose long arm rises out of the box at
// its top right corner; navy below each stroke gives it depth.
void DrawTick(TBitmap& bitmap)
{
    auto stroke = [&](int x, int y) {
        Put(bitmap, x, y, Blue);
        Put(bitmap, x, y + 1, Blue);
        Put(bitmap, x, y + 2, Navy);
    };
    for (int i = 0; i <= 3; ++i)
        stroke(2 + i, 5 + i);
    for (int i = 1; i <= 10; ++i)
        stroke(5 + i, 8 - i);
}

// A question mark over the box.
void DrawQuestionMark(TBitmap& bitmap)
{
    static const char* const rows[] = {
        ".XXX.",
        "XX.XX",
        "...XX",
        "..XX.",
        "..XX.",
        ".....",
        "..XX.",
    };
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (rows[row][col] == 'X')
                Put(bitmap, 4 + col, 3 + row, Blue);
}

} // namespace

bool LoadCheckBoxBitmap(TBitmap& bitmap, std::string_view resourceName)
{
    const bool checked = resourceName == "CHECKED";
    const bool grayed = resourceName == "GRAYED";
    if (!checked && !grayed && resourceName != "UNCHECKED")
        return false;
    bitmap.SetSize(PictureWidth, PictureHeight);
    DrawBox(bitmap);
    if (checked)
        DrawTick(bitmap);
    else if (grayed)
        DrawQuestionMark(bitmap);
    return true;
}

} // namespace kvtr
