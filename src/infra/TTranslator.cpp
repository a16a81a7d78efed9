/*
 * Opens the conversion library through a search that all instances share, looks up its entry
 * points, and throws ETranslatorError when the library or either conversion function is missing.
 * Both conversions go through Call, which gives the library function the text and an output buffer
 * of the same size, then trims the result to the length returned.
 */
#include "infra/TTranslator.h"

#include "infra/LibrarySearch.h"

#include "platform/runtime/SysUtils.h"

#include <dlfcn.h>

#include <cstdlib>
#include <vector>

namespace kvtr {

namespace {

LibrarySearch& Search()
{
    // This search is created once per process on first use, so a folder set through
    // SetLibraryFolder applies to every later load.
    static LibrarySearch search(TTranslator::LibraryName);
    return search;
}

} // namespace

TTranslator::TTranslator()
{
    m_handle = Search().Open();
    if (!m_handle)
        throw ETranslatorError(Format("Load Library %s Error!", {Variant(AnsiString(LibraryName))}));
    m_gbToBig5 = reinterpret_cast<ConvertFunction>(dlsym(m_handle, "GBtoBIG5"));
    m_big5ToGb = reinterpret_cast<ConvertFunction>(dlsym(m_handle, "BIG5toGB"));
    m_getBig5Data = dlsym(m_handle, "GetBIG5Data");
    m_getGbData = dlsym(m_handle, "GetGBData");
    m_saveOrder = dlsym(m_handle, "SaveOrder");
    if (!m_gbToBig5 || !m_big5ToGb) {
        // The handle is closed before throwing, because the destructor never runs for a
        // constructor that throws.
        dlclose(m_handle);
        m_handle = nullptr;
        throw ETranslatorError("Get Library Procedure Address Error!");
    }
}

TTranslator::~TTranslator()
{
    if (m_handle)
        dlclose(m_handle);
}

AnsiString TTranslator::Call(ConvertFunction function, const AnsiString& text)
{
    if (!function || text.empty())
        return text;
    // No character grows: the result fits in as many bytes as the text has.
    AnsiString result(text.size(), '\0');
    result.resize(function(text.data(), text.size(), result.data()));
    return result;
}

AnsiString TTranslator::GBToBig5(const AnsiString& text) const
{
    return Call(m_gbToBig5, text);
}

AnsiString TTranslator::Big5ToGB(const AnsiString& text) const
{
    return Call(m_big5ToGb, text);
}

void TTranslator::SetLibraryFolder(const AnsiString& folder)
{
    Search().SetFolder(folder);
}

} // namespace kvtr
