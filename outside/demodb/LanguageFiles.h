#pragma once
// The language files an installation gets: the texts of the forms and messages in Simplified
// Chinese, Traditional Chinese and English, compiled in from data/MultiLanguage.

#include <string_view>
#include <vector>

namespace kvtr::demodb {

struct LanguageFile {
    std::string_view Path;   ///< below the MultiLanguage folder: "CHT/TfrmKvtr58.Lng"
    std::u8string_view Text; ///< the file's UTF-8 text
};

const std::vector<LanguageFile>& LanguageFiles();

} // namespace kvtr::demodb
