#pragma once

#include "platform/classes/Events.h"
#include "platform/classes/TPersistent.h"

#include <kvtr/Variant.h>

#include <string_view>
#include <vector>

namespace kvtr {

/// A list of byte strings, each with an object pointer. Subclasses store the lines (TStringList,
/// or a control's items); this class gives everything built on Get/Put/Insert/Delete/Count.
class KVTR_API TStrings : public TPersistent {
    KVTR_PUBLISHED
public:
    virtual int Count() const = 0;
    virtual AnsiString Get(int index) const = 0;
    virtual void Put(int index, const AnsiString& text);
    virtual TObject* GetObject(int index) const;
    virtual void PutObject(int index, TObject* object);
    virtual void Insert(int index, const AnsiString& text) = 0;
    virtual void InsertObject(int index, const AnsiString& text, TObject* object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const AnsiString& text);
    int AddObject(const AnsiString& text, TObject* object);
    void AddStrings(const TStrings& other);
    void Append(const AnsiString& text) { Add(text); }
    void Move(int from, int to);
    void Exchange(int a, int b);

    AnsiString Strings(int index) const { return Get(index); }
    AnsiString operator[](int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }

    /// Position of the first line equal to text (without regard to case, by default), -1 if none.
    virtual int IndexOf(std::string_view text) const;
    int IndexOfObject(const TObject* object) const;
    /// Position of the first "name=value" line with that name (without regard to case).
    int IndexOfName(std::string_view name) const;
    /// Name and value parts of line index ("" when the line has no "=").
    AnsiString Names(int index) const;
    AnsiString ValueFromIndex(int index) const;
    AnsiString Values(std::string_view name) const;
    /// Sets a name's value; an empty value deletes the line, a new name appends one.
    void SetValue(std::string_view name, const AnsiString& value);

    /// Lines joined, each followed by CR LF.
    virtual AnsiString Text() const;
    /// Splits at CR LF, LF or CR; a trailing line break adds no empty line.
    virtual void SetText(const AnsiString& text);
    /// Comma-separated, items with spaces, commas or quotes in double quotes.
    AnsiString CommaText() const;
    void SetCommaText(const AnsiString& text);
    AnsiString DelimitedText(char delimiter = ',', char quote = '"') const;
    void SetDelimitedText(const AnsiString& text, char delimiter = ',', char quote = '"');

    std::vector<AnsiString> ToVector() const;

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }

    void Assign(const TPersistent* source) override;
    bool Equals(const TStrings& other) const;

protected:
    /// Called when BeginUpdate/EndUpdate enter or leave the updating state.
    virtual void SetUpdateState(bool updating) { }
    /// Comparison used by IndexOf and the name lookups (ASCII letters without regard to case,
    /// multi-byte characters of the ANSI code page byte by byte).
    virtual int CompareStrings(std::string_view a, std::string_view b) const;

private:
    int m_updateCount = 0;
};

} // namespace kvtr
