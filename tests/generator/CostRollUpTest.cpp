#include "generator/CostRollUp.h"

#include "BillFixture.h"

#include "demodb/DemoDatabase.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kvtr::generator {
namespace {

TEST(CostRollUp, RollsMaterialLabourAndOverheadUpThroughEveryLevel)
{
    struct Case {
        const char* date;
        bool loss;
        bool includedOnly;
        CostBasis basis;
        double material, labour, overhead;
    };
    // Per unit of A. S costs 1 x P1 + 2 x P2 (+ its own 0.5 labour, 0.25 overhead); A takes
    // 2 S, 3 P1, 1 P3 (only when lines outside the standard cost count), and 0.5 P2 from 2024
    // or 1 P4 before.
    const Case cases[] = {
        {"20240601", false, true, CostBasis::PurchasePrice, 2 * 24 + 3 * 4 + 0.5 * 10, 2 + 2 * 0.5, 1 + 2 * 0.25},
        // loss: S's P2 2.2, A's S 2.1 and P1 3.3
        {"20240601", true, true, CostBasis::PurchasePrice, 2.1 * (4 + 2.2 * 10) + 3.3 * 4 + 0.5 * 10, 2 + 2.1 * 0.5, 1 + 2.1 * 0.25},
        {"20240601", false, true, CostBasis::StandardCost, 2 * 29 + 3 * 5 + 0.5 * 12, 3, 1.5},
        {"20240601", false, false, CostBasis::PurchasePrice, 65 + 1 * 1, 3, 1.5},
        {"20231231", false, true, CostBasis::PurchasePrice, 2 * 24 + 3 * 4 + 1 * 7, 3, 1.5},
        {"20240101", false, true, CostBasis::PurchasePrice, 65, 3, 1.5},
    };
    const BomData data = test::BillFixture();
    for (const Case& c : cases) {
        CostRollUp rollUp(data, {c.date, c.loss, c.includedOnly, c.basis});
        const UnitCost& cost = rollUp.Of("A");
        const std::string label = std::string(c.date) + (c.loss ? " loss" : "") + (c.includedOnly ? " included" : " all")
            + (c.basis == CostBasis::PurchasePrice ? " purchase" : " standard");
        EXPECT_NEAR(cost.Material, c.material, 1e-9) << label;
        EXPECT_NEAR(cost.Labour, c.labour, 1e-9) << label;
        EXPECT_NEAR(cost.Overhead, c.overhead, 1e-9) << label;
    }
}

TEST(CostRollUp, RefusesABillThatContainsItself)
{
    BomData data = test::BillFixture();
    data.AddLine({"S", 30, "A", 1, 0, "20200101", "", true});
    CostRollUp rollUp(data, {"20240601", false, true, CostBasis::PurchasePrice});
    try {
        rollUp.Of("A");
        FAIL() << "a cycle was costed";
    } catch (const ECostError& e) {
        EXPECT_NE(std::string(e.what()).find("A > S > A"), std::string::npos) << e.what();
    }
    // Items outside the cycle still cost what they cost.
    EXPECT_DOUBLE_EQ(rollUp.Of("B").Total(), 8);
}

TEST(CostRollUp, NamesTheItemWithoutAPriceOrMissingFromTheMaster)
{
    struct Case {
        const char* changedItem; // given no price on either basis
        const char* missingComponent;
        CostBasis basis;
        const char* expected;
    };
    const Case cases[] = {
        {"P2", nullptr, CostBasis::PurchasePrice, "the item P2 has no standard purchase price"},
        {"P2", nullptr, CostBasis::StandardCost, "the item P2 has no standard cost"},
        {nullptr, "P9", CostBasis::PurchasePrice, "the component P9 on the bill of S is not in the item master"},
    };
    for (const Case& c : cases) {
        BomData data = test::BillFixture();
        if (c.changedItem)
            data.AddItem({c.changedItem, "Gear", "z32", "PCS", 0, 0, 1, 0, 0});
        if (c.missingComponent)
            data.AddLine({"S", 30, c.missingComponent, 1, 0, "20200101", "", true});
        CostRollUp rollUp(data, {"20240601", false, true, c.basis});
        try {
            rollUp.Of("A");
            ADD_FAILURE() << c.expected;
        } catch (const ECostError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

// The demo items' standard costs were rolled up from the parts' standard costs with loss, over
// the lines in the standard cost in force at the start of 2025: the report's roll-up on the
// same terms must land on them.
TEST(CostRollUp, DemoItemsStandardCostsAgreeWithTheRollUp)
{
    kvtr::test::TempDir dir;
    const demodb::DemoDatabase db(dir.File("demo.db"));
    const BomData data = BomData::Load(db);
    CostRollUp rollUp(data, {"20250101", true, true, CostBasis::StandardCost});
    const std::vector<std::string> made = data.ItemsWithBill();
    ASSERT_EQ(made.size(), 100u);
    for (const std::string& code : made) {
        const double standard = data.Find(code)->StandardCost;
        EXPECT_NEAR(rollUp.Of(code).Total(), standard, standard * 1e-5 + 1e-3) << code;
        EXPECT_GT(rollUp.Of(code).Labour, 0) << code;
    }
}

} // namespace
} // namespace kvtr::generator
