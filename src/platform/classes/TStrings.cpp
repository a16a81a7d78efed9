/*
 * Provides the generic line-list operations: editing, moving, searching, name=value access, and
 * conversion to and from text and delimited text. Everything is written against the abstract
 * Count/Get/Insert/Delete/Clear primitives and the overridable object accessors, so a subclass
 * only supplies storage. Bulk operations run inside BeginUpdate/EndUpdate, a nesting counter that
 * calls SetUpdateState only on the outermost enter and leave. Lookups go through the virtual
 * CompareStrings, so a subclass can change how lines match.
 */
#include "platform/classes/TStrings.h"

#include "platform/runtime/CodePage.h"
#include "platform/classes/PropertyTable.h"

#include <kvtr/Exception.h>

#include <algorithm>

namespace kvtr {

namespace {

bool IsLeadByte(unsigned char c, int codePage)
{
    // Only the four listed code pages are treated as double-byte, and in them bytes 0x81..0xFE
    // start a two-byte character.
    return (codePage == 936 || codePage == 950 || codePage == 932 || codePage == 949) && c >= 0x81 && c <= 0xFE;
}

} // namespace

const PropertyTable& TStrings::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TStrings", TPersistent::Published(), {});
    return table;
}

void TStrings::Put(int index, const AnsiString& text)
{
    // The object is read before Delete so the replaced line keeps it.
    TObject* object = GetObject(index);
    Delete(index);
    InsertObject(index, text, object);
}

// Stores no objects. Subclasses that keep objects override this and PutObject.
TObject* TStrings::GetObject(int) const
{
    return nullptr;
}

void TStrings::PutObject(int, TObject*)
{
}

void TStrings::InsertObject(int index, const AnsiString& text, TObject* object)
{
    Insert(index, text);
    PutObject(index, object);
}

int TStrings::Add(const AnsiString& text)
{
    const int index = Count();
    Insert(index, text);
    return index;
}

int TStrings::AddObject(const AnsiString& text, TObject* object)
{
    // Add may place the line elsewhere (a sorted list, say), so the object goes to the index Add
    // returns, not to Count.
    const int index = Add(text);
    PutObject(index, object);
    return index;
}

void TStrings::AddStrings(const TStrings& other)
{
    BeginUpdate();
    for (int i = 0; i < other.Count(); ++i)
        AddObject(other.Get(i), other.GetObject(i));
    EndUpdate();
}

void TStrings::Move(int from, int to)
{
    if (from == to)
        return;
    BeginUpdate();
    const AnsiString text = Get(from);
    TObject* object = GetObject(from);
    // to is an index into the list after the deletion. Moving 0 to 2 in [a,b,c] gives [b,c] and
    // then [b,c,a].
    Delete(from);
    InsertObject(to, text, object);
    EndUpdate();
}

void TStrings::Exchange(int a, int b)
{
    BeginUpdate();
    const AnsiString textA = Get(a);
    TObject* objectA = GetObject(a);
    Put(a, Get(b));
    PutObject(a, GetObject(b));
    Put(b, textA);
    PutObject(b, objectA);
    EndUpdate();
}

int TStrings::CompareStrings(std::string_view a, std::string_view b) const
{
    // Fold ASCII letters only outside double-byte characters: a trail byte may look like a letter.
    const int codePage = AnsiCodePage();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        const bool lead = IsLeadByte(x, codePage);
        // Only a..z are folded. The lead byte is tested before folding, and since bytes at or
        // above 0x81 are never letters, folding cannot hide a lead byte.
        if (x >= 'a' && x <= 'z')
            x = static_cast<unsigned char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<unsigned char>(y - 'a' + 'A');
        if (x != y)
            return x < y ? -1 : 1;
        // After a lead byte the trail byte is compared raw, unfolded. It is skipped when the lead
        // byte is the last common byte, and then length decides. For example, "abc" against "ABD"
        // folds to C against D and returns -1, while "ab" against "abc" returns -1 by length.
        if (lead && i + 1 < n) {
            ++i;
            if (a[i] != b[i])
                return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int TStrings::IndexOf(std::string_view text) const
{
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), text) == 0)
            return i;
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object)
            return i;
    return -1;
}

int TStrings::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        const AnsiString line = Get(i);
        // The split is at the first '=', so in "a=b=c" the name is "a" and the value is "b=c".
        // Lines without '=' never match.
        const std::size_t eq = line.find('=');
        if (eq != AnsiString::npos && CompareStrings(std::string_view(line).substr(0, eq), name) == 0)
            return i;
    }
    return -1;
}

AnsiString TStrings::Names(int index) const
{
    const AnsiString line = Get(index);
    const std::size_t eq = line.find('=');
    return eq == AnsiString::npos ? AnsiString() : line.substr(0, eq);
}

AnsiString TStrings::ValueFromIndex(int index) const
{
    const AnsiString line = Get(index);
    const std::size_t eq = line.find('=');
    return eq == AnsiString::npos ? AnsiString() : line.substr(eq + 1);
}

AnsiString TStrings::Values(std::string_view name) const
{
    const int index = IndexOfName(name);
    return index < 0 ? AnsiString() : ValueFromIndex(index);
}

void TStrings::SetValue(std::string_view name, const AnsiString& value)
{
    const int index = IndexOfName(name);
    // An empty value deletes the line if one exists, so "name=" lines are never written here.
    if (value.empty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    const AnsiString line = AnsiString(name) + "=" + value;
    if (index >= 0)
        Put(index, line);
    else
        Add(line);
}

AnsiString TStrings::Text() const
{
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i);
        // Every line, the last one included, gets a CR LF. An empty list gives "".
        text += "\r\n";
    }
    return text;
}

void TStrings::SetText(const AnsiString& text)
{
    BeginUpdate();
    Clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == AnsiString::npos) {
            Add(text.substr(pos));
            break;
        }
        Add(text.substr(pos, end - pos));
        pos = end + 1;
        // A CR directly followed by LF counts as one break. "a\r\n\r\nb" gives a, "", b. "a\r\n"
        // gives only a, because pos then reaches the end.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    EndUpdate();
}

AnsiString TStrings::DelimitedText(char delimiter, char quote) const
{
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        const AnsiString item = Get(i);
        if (i > 0)
            text += delimiter;
        // Empty items, blanks, the delimiter, the quote and control characters force quoting.
        // Inside quotes each quote is doubled, so say "hi" becomes "say ""hi""".
        const bool needsQuotes = item.empty() || item.find_first_of(std::string(" \t") + delimiter + quote) != AnsiString::npos
            || std::any_of(item.begin(), item.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
        if (!needsQuotes) {
            text += item;
            continue;
        }
        text += quote;
        for (char c : item) {
            if (c == quote)
                text += quote;
            text += c;
        }
        text += quote;
    }
    return text;
}

void TStrings::SetDelimitedText(const AnsiString& text, char delimiter, char quote)
{
    BeginUpdate();
    Clear();
    std::size_t i = 0;
    auto skipBlanks = [&] {
        // Blanks and control characters are skipped, but never the delimiter itself, so a tab or
        // other control delimiter still splits.
        while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ' && text[i] != delimiter)
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        AnsiString item;
        if (text[i] == quote) {
            ++i;
            while (i < text.size()) {
                if (text[i] == quote) {
                    // A doubled quote inside a quoted item stands for one quote. A quote that is
                    // never closed takes the rest of the text.
                    if (i + 1 < text.size() && text[i + 1] == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // An unquoted item ends at the delimiter or at a blank, as the original does.
            while (i < text.size() && text[i] != delimiter && static_cast<unsigned char>(text[i]) > ' ')
                item += text[i++];
        }
        Add(item);
        skipBlanks();
        if (i < text.size() && text[i] == delimiter) {
            ++i;
            skipBlanks();
            // A delimiter at the end adds a trailing empty item, so "a," gives a and "".
            if (i >= text.size())
                Add(AnsiString());
        }
    }
    EndUpdate();
}

AnsiString TStrings::CommaText() const
{
    return DelimitedText(',', '"');
}

void TStrings::SetCommaText(const AnsiString& text)
{
    SetDelimitedText(text, ',', '"');
}

std::vector<AnsiString> TStrings::ToVector() const
{
    std::vector<AnsiString> lines;
    lines.reserve(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i)
        lines.push_back(Get(i));
    return lines;
}

void TStrings::BeginUpdate()
{
    // Only the outermost BeginUpdate calls SetUpdateState(true). Nested calls only count.
    if (m_updateCount++ == 0)
        SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    // A surplus EndUpdate with a count of 0 is ignored, so the count never goes negative.
    if (m_updateCount > 0 && --m_updateCount == 0)
        SetUpdateState(false);
}

void TStrings::Assign(const TPersistent* source)
{
    if (auto* strings = dynamic_cast<const TStrings*>(source)) {
        // Without this check, Clear would empty the source before AddStrings could copy it.
        if (strings == this)
            return;
        BeginUpdate();
        Clear();
        AddStrings(*strings);
        EndUpdate();
        return;
    }
    // A source that is not a TStrings is passed to TPersistent::Assign.
    TPersistent::Assign(source);
}

bool TStrings::Equals(const TStrings& other) const
{
    // Compares text only, byte for byte and case-sensitive. Objects are ignored.
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i))
            return false;
    return true;
}

} // namespace kvtr
