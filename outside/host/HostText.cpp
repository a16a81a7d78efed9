/*
 * Converts text between UTF-8 and the module's Variants and code pages, and installs Qt's own
 * translations. Utf8Of and KeysOf read values coming from the module; DataText and RowOf build
 * values going to it.
 */
#include "host/HostText.h"

#include "platform/runtime/CodePage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kvtr::host {

std::string Utf8Of(const Variant& value, int codePage)
{
    // Empty or null gives "". Wide strings are checked before narrow ones, and only narrow strings
    // are taken as codePage text; any other value uses ToString as it is.
    if (value.IsEmptyOrNull())
        return {};
    if (value.IsWide())
        return WideToUtf8(value.ToWide());
    if (value.IsString())
        return CodePageToUtf8(codePage, value.ToString());
    return value.ToString();
}

Variant DataText(const std::string& utf8, int codePage)
{
    return Variant(Utf8ToCodePage(codePage, utf8));
}

std::vector<std::string> KeysOf(const Variant& key, int codePage)
{
    std::vector<std::string> keys;
    // An array gives one key per element, from its low bound to its high bound inclusive; a single
    // value gives one key, and empty or null gives none.
    if (key.IsArray()) {
        for (int i = key.LowBound(); i <= key.HighBound(); ++i)
            keys.push_back(Utf8Of(key[i], codePage));
    } else if (!key.IsEmptyOrNull()) {
        keys.push_back(Utf8Of(key, codePage));
    }
    return keys;
}

Variant RowOf(const std::vector<std::string>& utf8Columns, int codePage)
{
    std::vector<Variant> columns;
    columns.reserve(utf8Columns.size());
    for (const std::string& column : utf8Columns)
        columns.push_back(DataText(column, codePage));
    return VarArrayOf(columns);
}

std::string AnsiToUtf8(const AnsiString& text)
{
    return CodePageToUtf8(AnsiCodePage(), text);
}

AnsiString Utf8ToAnsi(const std::string& utf8)
{
    return Utf8ToCodePage(AnsiCodePage(), utf8);
}

bool InstallQtTranslations(demodb::Language language)
{
    if (!QCoreApplication::instance())
        return false;
    // The application keeps the translator as long as it lives.
    static QTranslator* translator = nullptr;
    // Each call removes and deletes the translator a previous call installed, so switching
    // languages never leaves two installed.
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (language == demodb::Language::Eng)
        return false;
    translator = new QTranslator(QCoreApplication::instance());
    // Cht loads the zh_TW Qt translations; any other language that is not Eng loads zh_CN.
    const QString name = language == demodb::Language::Cht ? QStringLiteral("qtbase_zh_TW") : QStringLiteral("qtbase_zh_CN");
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(translator);
}

} // namespace kvtr::host
