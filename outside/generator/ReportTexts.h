#pragma once
// The fixed texts of the cost report in the three interface languages.

#include "demodb/DemoDatabase.h"

#include <QString>

namespace kvtr::generator {

// Page is the number at the foot of a printed page: %1 the page, %2 the pages of the report.
enum class ReportText {
    Title, Conditions, MainItems, Range, List, EffectiveDate, Today, Presentation, StandardBatch, SingleUnit,
    ApplyLoss, IncludedOnly, PagePerItem, CostBasis, PurchasePrice, StandardCost, Yes, No,
    MainItem, Quantity, Level, Component, Name, Model, Unit, LossRate, UnitCost, Amount, Included,
    Material, Labour, Overhead, Total, NoItems, PrintDate, Page, Footer, SignIn, CostSplit, LargestComponents, Job,
    FailedItems, Reason,
    // Under a main item listed per level: %1 is the limit of rows its bill passes per path.
    PerLevelNote,
    // Why an item cannot be costed; %1 is the item, %2 what the text says of it.
    ItemNotInMaster, ComponentNotInMaster, BillContainsItself, NoPurchasePrice, NoStandardCost,
    NegativePurchasePrice, NegativeStandardCost, BatchNotPositive, BatchNotANumber,
};

/// The text in the language; Simplified Chinese is the fall-back.
QString Text(ReportText text, demodb::Language language);

} // namespace kvtr::generator
