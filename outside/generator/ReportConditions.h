#pragma once
// The conditions of a cost report job, read from the value rows of its request.

#include "generator/CostRollUp.h"

#include <kvtr/Variant.h>

#include <QString>

#include <string>
#include <vector>

namespace kvtr::generator {

/// Which main items the report covers: a range of codes (an empty end is open) or a list.
struct ItemSelection {
    enum class Kind { Range, List };
    Kind SelectionKind = Kind::Range;
    std::string Begin;
    std::string Final;
    std::vector<std::string> Codes;

    /// The items of the selection among candidates (sorted codes): in range mode those within
    /// the range, in list mode the listed codes that are among the candidates, in list order
    /// and each once.
    std::vector<std::string> Select(const std::vector<std::string>& candidates) const;
};

/// A footer or a sign-in block of the printed report.
struct NoteBlock {
    QString Caption;               ///< the text of its "every page" switch
    bool EveryPage = false;        ///< printed on every page, else once at the end
    QString Number;
    std::vector<QString> Lines;    ///< the non-empty lines

    bool IsEmpty() const { return Lines.empty(); }
};

enum class QuantityBasis { StandardBatch = 1, SingleUnit = 2 };

struct ReportConditions {
    ItemSelection Items;
    std::string EffectiveDate;     ///< YYYYMMDD; empty means the day of the run
    QuantityBasis Quantities = QuantityBasis::StandardBatch;
    bool ApplyLoss = false;
    bool IncludedOnly = true;
    bool PagePerItem = false;
    CostBasis Basis = CostBasis::PurchasePrice;
    NoteBlock SignIn;
    NoteBlock Footer;
    int DateType = 1;              ///< 1..5 as the date type list of the form
    std::string PrintDate;         ///< YYYYMMDD or empty

    /// Reads the value rows 1..n of a request: the seven rows of the cost report form first,
    /// then, counted from the end, sign-in, footer, date type and print date. Texts may be wide
    /// strings or byte strings in narrowCodePage. Raises ECostError naming the row that does
    /// not hold what the report needs.
    static ReportConditions FromValues(const Variant& values, int narrowCodePage = 936);

    /// The roll-up options of these conditions, the empty date read as today.
    CostOptions RollUpOptions(const std::string& today) const;
};

/// A YYYYMMDD date as the date type shows it: 1 YYYY/MM/DD, 2 MM/DD/YYYY, 3 DD/MM/YYYY,
/// 4 YY/MM/DD and 5 YYY/MM/DD in years of the Republic (the year minus 1911). A text that is
/// not eight digits comes back unchanged.
QString FormatDate(const std::string& date, int dateType);

/// The text of a value: wide strings as they are, byte strings read in the code page, numbers
/// as decimals, anything else empty.
QString VariantText(const Variant& value, int narrowCodePage = 936);

} // namespace kvtr::generator
