#include "generator/CostRollUp.h"

#include "BillFixture.h"
#include "GeneratedBills.h"

#include "demodb/DemoDatabase.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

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

TEST(CostRollUp, AChainTwentyThousandLevelsDeepIsCostedWithoutRunningOutOfStack)
{
    const BomData data = test::ChainBills(20000);
    struct Result {
        UnitCost top, middle;
        std::uint64_t topRows = 0, middleRows = 0;
        bool made = false;
    } result;
    test::OnSmallStack([&] {
        CostRollUp rollUp(data, {"20240601", false, true, CostBasis::PurchasePrice});
        const CostedItem& top = rollUp.Costed("L00000");
        result = {top.Cost, rollUp.Of("L10000"), top.PathRows, rollUp.Costed("L10000").PathRows, top.Made};
    });
    // Every level adds its labour and overhead, a bolt at 2, and at the bottom a blank at 3.
    EXPECT_EQ(result.top.Material, 3 + 2.0 * 20000);
    EXPECT_EQ(result.top.Labour, 0.5 * 20000);
    EXPECT_EQ(result.top.Overhead, 0.25 * 20000);
    EXPECT_EQ(result.middle.Material, 3 + 2.0 * 10000);
    EXPECT_TRUE(result.made);
    // Two rows a level: the next stage and the bolt.
    EXPECT_EQ(result.topRows, 40000u);
    EXPECT_EQ(result.middleRows, 20000u);
}

TEST(CostRollUp, PathRowsStopAtTheLargestNumberWhenPathsDoubleAtEveryLevel)
{
    struct Case {
        int depth;
        std::uint64_t rows; // of D00: 3 per item on every path, 3 x (2^depth - 1)
    };
    const Case cases[] = {{1, 3}, {16, 3 * 65535ULL}, {62, 3 * ((1ULL << 62) - 1)}, {63, UINT64_MAX}, {200, UINT64_MAX}};
    for (const Case& c : cases) {
        const BomData data = test::DoublingBills(c.depth);
        CostRollUp rollUp(data, {"20240601", false, true, CostBasis::PurchasePrice});
        EXPECT_EQ(rollUp.Costed("D00").PathRows, c.rows) << c.depth << " levels";
    }
}

std::string Utf8(const char8_t* text)
{
    return reinterpret_cast<const char*>(text);
}

// The reason an item cannot be costed, or "" when it is costed.
std::string ReasonOf(const BomData& data, const std::string& code, CostBasis basis, demodb::Language language)
{
    CostRollUp rollUp(data, {"20240601", false, true, basis, language});
    try {
        rollUp.Of(code);
        return {};
    } catch (const ECostError& e) {
        return e.what();
    }
}

TEST(CostRollUp, NamesTheItemThatCannotBeCostedInTheLanguageOfTheRun)
{
    using demodb::Language;
    struct Case {
        const char* item;  // given these prices and this batch
        double price, cost, batch;
        CostBasis basis;
        Language language;
        const char8_t* expected;
    };
    const Case cases[] = {
        {"P2", 0, 0, 1, CostBasis::PurchasePrice, Language::Eng, u8"the item P2 has no standard purchase price"},
        {"P2", 0, 0, 1, CostBasis::StandardCost, Language::Chs, u8"品号 P2 没有标准成本"},
        {"P2", -3, 12, 1, CostBasis::PurchasePrice, Language::Eng, u8"the standard purchase price of the item P2 is negative (-3)"},
        {"P2", 10, -1.5, 1, CostBasis::StandardCost, Language::Cht, u8"品號 P2 的標準成本為負數（-1.5）"},
        // A bill is per standard batch: a batch read as 1 would cost A about nine times over.
        {"A", 0, 0, 0, CostBasis::PurchasePrice, Language::Eng,
         u8"the standard batch of the item A is 0; a standard batch must be greater than 0"},
        {"S", 0, 0, -2, CostBasis::PurchasePrice, Language::Chs, u8"品号 S 的标准批量为 -2，标准批量须大于 0"},
        {"S", 0, 0, std::nan(""), CostBasis::PurchasePrice, Language::Eng, u8"the standard batch of the item S is not a number"},
    };
    for (const Case& c : cases) {
        BomData data = test::BillFixture();
        BomItem item = *data.Find(c.item);
        item.PurchasePrice = c.price;
        item.StandardCost = c.cost;
        item.Batch = c.batch;
        data.AddItem(item);
        EXPECT_EQ(ReasonOf(data, "A", c.basis, c.language), Utf8(c.expected));
    }
}

TEST(CostRollUp, NamesTheItemMissingFromTheMaster)
{
    BomData data = test::BillFixture();
    data.AddLine({"S", 30, "P9", 1, 0, "20200101", "", true});
    EXPECT_EQ(ReasonOf(data, "A", CostBasis::PurchasePrice, demodb::Language::Eng),
              "the component P9 on the bill of S is not in the item master");
    EXPECT_EQ(ReasonOf(data, "A", CostBasis::PurchasePrice, demodb::Language::Cht),
              Utf8(u8"S 的產品結構中的元件品號 P9 不在品號資訊中"));
    EXPECT_EQ(ReasonOf(data, "X", CostBasis::PurchasePrice, demodb::Language::Chs), Utf8(u8"品号 X 不在品号信息中"));
}

// What a person typed into the batch column of the item master reaches the roll-up as it is:
// a text is not a number, and a zero stays zero.
TEST(CostRollUp, BatchesReadFromTheDatabaseThatAreNoNumberOrZeroAreRefused)
{
    kvtr::test::TempDir dir;
    const demodb::DemoDatabase db(dir.File("demo.db"));
    const std::vector<std::string> made = BomData::Load(db).ItemsWithBill();
    ASSERT_GE(made.size(), 2u);
    db.Exec("UPDATE BOMMI SET MI008 = 'ten' WHERE MI001 = '" + made[0] + "'");
    db.Exec("UPDATE BOMMI SET MI008 = 0 WHERE MI001 = '" + made[1] + "'");
    const BomData data = BomData::Load(db);
    EXPECT_EQ(ReasonOf(data, made[0], CostBasis::StandardCost, demodb::Language::Eng),
              "the standard batch of the item " + made[0] + " is not a number");
    EXPECT_EQ(ReasonOf(data, made[1], CostBasis::StandardCost, demodb::Language::Eng),
              "the standard batch of the item " + made[1] + " is 0; a standard batch must be greater than 0");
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
