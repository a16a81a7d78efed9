#pragma once
// Texts of the master data (item names, models, units) in Traditional Chinese for a report made
// for a Traditional interface: the data is kept in Simplified, and the same character-conversion
// library that the form uses turns it into Traditional.

#include <QHash>
#include <QString>

#include <memory>

namespace kvtr {
class TTranslator;
}

namespace kvtr::generator {

struct CostReport;

class TraditionalText {
public:
    /// Loads the character-conversion library; without it texts stay as they are.
    TraditionalText();
    ~TraditionalText();
    TraditionalText(const TraditionalText&) = delete;
    TraditionalText& operator=(const TraditionalText&) = delete;

    /// text in Traditional characters; a character without a Traditional form stays itself.
    QString operator()(const QString& text);
    /// Converts every master-data text of report: its main items, component rows, largest
    /// components and failed items.
    void Convert(CostReport& report);

private:
    std::unique_ptr<TTranslator> m_translator;
    // Names repeat across bills: each distinct text is converted once.
    QHash<QString, QString> m_done;
};

} // namespace kvtr::generator
