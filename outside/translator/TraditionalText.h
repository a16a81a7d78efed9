#pragma once
// Texts of the data (item names, a job's condition captions and values) in Traditional Chinese
// for a person with a Traditional interface: the data is kept in Simplified, and the same
// character-conversion library that the form uses turns it into Traditional.

#include <QHash>
#include <QString>

#include <memory>

namespace kvtr {

class TTranslator;

class TraditionalText {
public:
    /// Loads the character-conversion library; without it texts stay as they are.
    TraditionalText();
    ~TraditionalText();
    TraditionalText(const TraditionalText&) = delete;
    TraditionalText& operator=(const TraditionalText&) = delete;

    /// text in Traditional characters; a character without a Traditional form stays itself.
    QString operator()(const QString& text);

private:
    std::unique_ptr<TTranslator> m_translator;
    // Names repeat across bills: each distinct text is converted once.
    QHash<QString, QString> m_done;
};

} // namespace kvtr
