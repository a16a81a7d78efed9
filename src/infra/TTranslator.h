#pragma once
// The character-conversion library Vevoradori.so: whole GB texts to Big5 and back.

#include <kvtr/Exception.h>
#include <kvtr/Variant.h>

#include <cstddef>

namespace kvtr {

/// The library cannot be loaded ("Load Library %s Error!") or lacks a conversion entry point
/// ("Get Library Procedure Address Error!").
KVTR_DECLARE_EXCEPTION(ETranslatorError, Exception)

class TTranslator {
public:
    /// The library's file name, as loaded by name.
    static constexpr const char* LibraryName = "Vevoradori.so";

    /// Loads the library: from the chosen folder when one is set, else beside the module that
    /// holds this code, then in the folder named by KVTR_BIN_DIR, then by the system's search.
    TTranslator();
    ~TTranslator();
    TTranslator(const TTranslator&) = delete;
    TTranslator& operator=(const TTranslator&) = delete;

    AnsiString GBToBig5(const AnsiString& text) const;
    AnsiString Big5ToGB(const AnsiString& text) const;

    /// Loads the library from this folder only (an empty folder restores the default search).
    static void SetLibraryFolder(const AnsiString& folder);

private:
    using ConvertFunction = std::size_t (*)(const char*, std::size_t, char*);
    static AnsiString Call(ConvertFunction function, const AnsiString& text);

    void* m_handle = nullptr;
    ConvertFunction m_gbToBig5 = nullptr;
    ConvertFunction m_big5ToGb = nullptr;
    // Looked up as the library's optional entry points; never called.
    void* m_getBig5Data = nullptr;
    void* m_getGbData = nullptr;
    void* m_saveOrder = nullptr;
};

} // namespace kvtr
