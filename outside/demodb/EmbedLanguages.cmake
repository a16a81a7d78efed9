# Writes the language files under data/MultiLanguage into a C++ source as UTF-8 literals, each with
# its path below that folder ("CHT/TfrmKvtr58.Lng").
# Called with -DLANG_DIR=<data/MultiLanguage> -DOUT=<file.cpp>.
file(GLOB_RECURSE files RELATIVE ${LANG_DIR} ${LANG_DIR}/*.Lng)
list(SORT files)
file(WRITE ${OUT} "// Generated from data/MultiLanguage by EmbedLanguages.cmake; do not edit.\n")
file(APPEND ${OUT} "#include \"demodb/LanguageFiles.h\"\n")
file(APPEND ${OUT} "namespace kvtr::demodb {\n")
file(APPEND ${OUT} "const std::vector<LanguageFile>& LanguageFiles()\n{\n    static const std::vector<LanguageFile> files = {\n")
foreach(f ${files})
  file(READ ${LANG_DIR}/${f} text)
  file(APPEND ${OUT} "        {\"${f}\", u8R\"KVTRLNG(${text})KVTRLNG\"},\n")
endforeach()
file(APPEND ${OUT} "    };\n    return files;\n}\n}\n")
