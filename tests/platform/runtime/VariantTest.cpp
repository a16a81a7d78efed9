/*
 * Tests the Variant value type and its arrays. It checks the kind each constructor gives and how
 * every kind converts to text, integer, double, boolean, date and wide string. It also checks the
 * exception type and message for each failed conversion, and array behaviour: any bounds, two
 * dimensions, Redim, item access in place and copying by value. MessageOf runs an action and
 * returns the message of the expected exception, so messages can be compared directly. PrintTo
 * makes gtest show a Variant through Debug in failure output.
 */
#include <kvtr/Variant.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace kvtr;

namespace kvtr {
// Lets test failures show a readable value.
void PrintTo(const Variant& value, std::ostream* out)
{
    *out << value.Debug();
}
} // namespace kvtr

namespace {

// Returns e.Message() when the action throws E, or a fixed marker text when it returns normally. A
// missing throw therefore shows up as a message mismatch, and other exception types pass straight
// through.
template <class E, class F>
std::string MessageOf(F&& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

} // namespace

TEST(VariantTest, KindsFollowTheConstructedValue)
{
    EXPECT_EQ(Variant().Type(), VarType::Empty);
    EXPECT_EQ(Variant::Null().Type(), VarType::Null);
    EXPECT_EQ(Variant(7).Type(), VarType::Integer);
    EXPECT_EQ(Variant(true).Type(), VarType::Boolean);
    EXPECT_EQ(Variant(1.5).Type(), VarType::Double);
    EXPECT_EQ(Variant::FromDate(1.5).Type(), VarType::Date);
    EXPECT_EQ(Variant("abc").Type(), VarType::String);
    EXPECT_EQ(Variant(u"abc").Type(), VarType::OleStr);
    EXPECT_EQ(VarArrayCreate(0, 1).Type(), VarType::Array);
    EXPECT_TRUE(Variant().IsEmptyOrNull());
    EXPECT_TRUE(Variant::Null().IsEmptyOrNull());
    EXPECT_FALSE(Variant("").IsEmptyOrNull());
    // A Date and a Double holding the same number are unequal, so equality compares kinds as well
    // as values.
    EXPECT_FALSE(Variant(1.5) == Variant::FromDate(1.5));
}

TEST(VariantTest, ToStringRendersEveryScalarKind)
{
    struct Case {
        Variant value;
        const char* expect;
    };
    // Doubles print up to 16 significant digits here, so 1/3 gives sixteen threes, one more than
    // FloatToStr. Exponent form applies from 1E15 upward and below 0.00001. A date is a day count
    // with 1899/12/30 as day 0 and the fraction as time of day, so 0.75 is 18:00:00, and a whole
    // day prints without a time.
    const Case cases[] = {
        {Variant(), ""},
        {Variant::Null(), ""},
        {Variant(-42), "-42"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(0.0), "0"},
        {Variant(2.5), "2.5"},
        {Variant(-0.1), "-0.1"},
        {Variant(1.0 / 3.0), "0.3333333333333333"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1e15), "1E15"},
        {Variant(0.00001), "0.00001"},
        {Variant(1.5e-7), "1.5E-7"},
        {Variant(100.0), "100"},
        {Variant::FromDate(38126.0), "2004/05/19"},
        {Variant::FromDate(38126.5), "2004/05/19 12:00:00"},
        {Variant::FromDate(0.75), "1899/12/30 18:00:00"},
        {Variant("确定"), "确定"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToString(), c.expect) << c.value.Debug();
}

TEST(VariantTest, WideStringBecomesBytesOfTheAnsiCodePage)
{
    const Variant wide(u"确定 OK");
    EXPECT_EQ(wide.ToString(), "确定 OK"); // narrow literals are GB bytes
    EXPECT_EQ(Variant("确定").ToWide(), u"确定");
    EXPECT_EQ(Variant(12).ToWide(), u"12");
}

TEST(VariantTest, NumericConversionsOfText)
{
    struct Case {
        const char* text;
        int integer;
        double real;
    };
    // ToInt accepts fractional and exponent text and rounds it, so "1e3" gives 1000.
    const Case cases[] = {
        {"42", 42, 42},
        {" -7 ", -7, -7},
        {"$1F", 31, 31},
        {"0x10", 16, 16},
        {"2.5", 2, 2.5}, // halves round to even
        {"3.5", 4, 3.5},
        {"1e3", 1000, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Variant(c.text).ToInt(), c.integer) << c.text;
        // The same text held as a wide string must give the same integer.
        EXPECT_EQ(Variant(std::u16string(c.text, c.text + strlen(c.text))).ToInt(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(Variant(c.text).ToDouble(), c.real) << c.text;
    }
    // true converts to -1 and Empty to 0, and -2.5 rounds to the even -2.
    EXPECT_EQ(Variant(true).ToInt(), -1);
    EXPECT_EQ(Variant().ToInt(), 0);
    EXPECT_EQ(Variant(-2.5).ToInt(), -2);
}

TEST(VariantTest, UnconvertibleTextRaisesConvertError)
{
    EXPECT_EQ(MessageOf<EConvertError>([] { Variant("abc").ToInt(); }), "'abc' is not a valid integer value");
    EXPECT_EQ(MessageOf<EConvertError>([] { Variant("").ToInt(); }), "'' is not a valid integer value");
    EXPECT_EQ(MessageOf<EConvertError>([] { Variant("12x").ToInt(); }), "'12x' is not a valid integer value");
    EXPECT_EQ(MessageOf<EConvertError>([] { Variant("abc").ToDouble(); }), "'abc' is not a valid floating point value");
    EXPECT_EQ(MessageOf<EConvertError>([] { Variant("yes").ToBool(); }), "'yes' is not a valid boolean value");
    // 2001 is not a leap year, so February 29 is rejected.
    EXPECT_EQ(MessageOf<EConvertError>([] { Variant("2001/02/29").ToDate(); }), "'2001/02/29' is not a valid date");
    // Text outside int range raises a convert error, but a double outside int range raises a
    // variant error.
    EXPECT_THROW(Variant("99999999999").ToInt(), EConvertError);
    EXPECT_THROW(Variant(1e12).ToInt(), EVariantError);
}

TEST(VariantTest, ArraysObjectsAndNullDoNotConvertToScalars)
{
    const Variant array = VarArrayOf({1, 2});
    EXPECT_EQ(MessageOf<EVariantError>([&] { array.ToString(); }), "Invalid variant type conversion");
    EXPECT_THROW(array.ToInt(), EVariantError);
    EXPECT_THROW(array.ToBool(), EVariantError);
    EXPECT_THROW(array.ToDouble(), EVariantError);
    EXPECT_THROW(array.ToDate(), EVariantError);
    EXPECT_THROW(Variant::Null().ToInt(), EVariantError);
    EXPECT_THROW(Variant::Null().ToBool(), EVariantError);
    // An integer cannot become an object, while Empty gives a null object.
    EXPECT_THROW(Variant(5).ToObject(), EVariantError);
    EXPECT_EQ(Variant().ToObject(), nullptr);
}

TEST(VariantTest, ToBoolAcceptsWordsInAnyCaseAndNumbers)
{
    struct Case {
        Variant value;
        bool expect;
    };
    // Words match in any case, and blanks are trimmed. Numeric text is true when it is nonzero, so
    // "2.5" is true and " 0 " false.
    const Case cases[] = {
        {Variant("True"), true}, {Variant("tRUE"), true}, {Variant(u"FALSE"), false}, {Variant(" 0 "), false},
        {Variant("2.5"), true},  {Variant(0), false},     {Variant(-3), true},        {Variant(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value.ToBool(), c.expect) << c.value.Debug();
}

TEST(VariantTest, ToDateReadsDatesAndTimes)
{
    struct Case {
        const char* text;
        double expect;
    };
    // Days count from 1899/12/30 as 0, so 1900/03/01 is 61 and earlier dates are negative. A time
    // alone gives a fraction of a day, and 06:00 without seconds is accepted.
    const Case cases[] = {
        {"1899/12/30", 0},
        {"1900-03-01", 61},
        {"2000/02/29", 36585},
        {"2004/05/19", 38126},
        {"2004-05-19 12:00:00", 38126.5},
        {" 2004/5/19 06:00 ", 38126.25},
        {"18:00:00", 0.75},
        {"1800/01/01", -36522},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Variant(c.text).ToDate(), c.expect) << c.text;
    // '/' and '-' may not be mixed within one date, and trailing text, month 13 and hour 25 are
    // rejected.
    for (const char* bad : {"2004/13/01", "2004/05/19 25:00:00", "2004/05-19", "abc", "", "2004/05/19x"})
        EXPECT_THROW(Variant(bad).ToDate(), EConvertError) << bad;
    EXPECT_DOUBLE_EQ(Variant(38126).ToDate(), 38126);
}

TEST(VariantTest, ArraysKeepAnyBoundsAndRejectIndexesOutside)
{
    // Bounds are inclusive, so -2..2 holds five items, each starting out Empty.
    Variant v = VarArrayCreate(-2, 2);
    EXPECT_EQ(v.DimCount(), 1);
    EXPECT_EQ(v.LowBound(), -2);
    EXPECT_EQ(v.HighBound(), 2);
    v[-2] = "first";
    v[2] = 5;
    EXPECT_EQ(v[-2], Variant("first"));
    EXPECT_TRUE(v[0].IsEmpty());
    for (int index : {-3, 3})
        EXPECT_EQ(MessageOf<EVariantError>([&] { v[index]; }), "Variant or safe array index out of bounds") << index;
    EXPECT_THROW(v.At(0, 0), EVariantError);
    EXPECT_THROW(Variant(1)[0], EVariantError);
    // A low bound above the high bound is rejected. VarArrayOf with no items gives bounds 0..-1
    // and a count of 0.
    EXPECT_THROW(VarArrayCreate(3, 1), EVariantError);

    const Variant none = VarArrayOf({});
    EXPECT_EQ(none.LowBound(), 0);
    EXPECT_EQ(none.HighBound(), -1);
    EXPECT_EQ(none.Array().Count(), 0);
}

TEST(VariantTest, TwoDimensionalArraysIndexByRowAndColumn)
{
    // The arguments are the first dimension's low and high, then the second's, which here means
    // rows 0..1 and columns 1..3.
    Variant grid(VariantArray(0, 1, 1, 3));
    EXPECT_EQ(grid.DimCount(), 2);
    EXPECT_EQ(grid.LowBound(2), 1);
    EXPECT_EQ(grid.HighBound(2), 3);
    for (int i = 0; i <= 1; ++i)
        for (int j = 1; j <= 3; ++j)
            grid.At(i, j) = i * 10 + j;
    EXPECT_EQ(grid.At(1, 2).ToInt(), 12);
    EXPECT_EQ(grid.At(0, 3).ToInt(), 3);
    EXPECT_THROW(grid.At(2, 1), EVariantError);
    EXPECT_THROW(grid.At(0, 0), EVariantError);
    // A single index on a two-dimensional array throws, and so does asking for the bound of a
    // third dimension.
    EXPECT_THROW(grid[0], EVariantError);
    EXPECT_THROW(grid.HighBound(3), EVariantError);
}

TEST(VariantTest, ArraysTakeOverVectorsAndShowTheirItemsInPlace)
{
    std::vector<Variant> items{Variant("a"), Variant(2), VarArrayOf({"x"})};
    Variant list = VarArrayOf(std::move(items));
    EXPECT_EQ(list, VarArrayOf({Variant("a"), Variant(2), VarArrayOf({"x"})}));
    EXPECT_EQ(Variant(VariantArray(std::vector<Variant>())).HighBound(), -1);

    // The held byte string and array are reached where they are; no other kind is converted.
    const AnsiString* held = list[0].StringPtr();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(*held, "a");
    EXPECT_EQ(Variant(u"a").StringPtr(), nullptr);
    EXPECT_EQ(list[1].StringPtr(), nullptr);
    EXPECT_EQ(list.ArrayPtr(), &list.Array());
    EXPECT_EQ(list[0].ArrayPtr(), nullptr);

    // Items run row by row and write into the array.
    Variant grid(VariantArray(0, 1, 1, 3));
    for (int i = 0; i <= 1; ++i)
        for (int j = 1; j <= 3; ++j)
            grid.At(i, j) = i * 10 + j;
    std::vector<int> order;
    // Items() yields references in row-major order, so assigning to item writes into the grid.
    for (Variant& item : grid.Array().Items()) {
        order.push_back(item.ToInt());
        item = 0;
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 11, 12, 13}));
    EXPECT_EQ(grid.At(1, 2), Variant(0));
}

TEST(VariantTest, RedimKeepsTheElementsThatRemain)
{
    Variant list = VarArrayOf({"a", "b", "c"});
    // Redim sets a new high bound for the last dimension. Growing adds Empty items, and shrinking
    // drops items from the end.
    list.Array().Redim(4);
    EXPECT_EQ(list.HighBound(), 4);
    EXPECT_EQ(list[2], Variant("c"));
    EXPECT_TRUE(list[4].IsEmpty());
    list.Array().Redim(0);
    EXPECT_EQ(list.Array().Count(), 1);
    EXPECT_EQ(list[0], Variant("a"));

    Variant grid(VariantArray(0, 1, 0, 1));
    grid.At(0, 0) = 1;
    grid.At(0, 1) = 2;
    grid.At(1, 0) = 3;
    grid.At(1, 1) = 4;
    // On a grid only the column range changes: rows keep their items and new columns start Empty.
    // Redim(0) keeps column 0 and removes column 1.
    grid.Array().Redim(2);
    EXPECT_EQ(grid.At(1, 0).ToInt(), 3);
    EXPECT_EQ(grid.At(1, 1).ToInt(), 4);
    EXPECT_TRUE(grid.At(1, 2).IsEmpty());
    grid.Array().Redim(0);
    EXPECT_EQ(grid.At(1, 0).ToInt(), 3);
    EXPECT_THROW(grid.At(0, 1), EVariantError);
}

TEST(VariantTest, NestedArraysAreCopiedByValue)
{
    Variant request = VarArrayCreate(0, 2);
    request[0] = VarArrayOf({"env1", "env2"});
    request[1] = VarArrayOf({VarArrayOf({"caption", "sp01"})});
    // Chained indexes return references, so the assignment reaches the innermost array.
    request[1][0][1] = "sp02";
    EXPECT_EQ(request[1][0][1], Variant("sp02"));

    Variant copy = request;
    // The copy is deep, so changes at any depth in it leave request as it was.
    copy[0][1] = "changed";
    copy[1][0][0] = 9;
    EXPECT_EQ(request[0][1], Variant("env2"));
    EXPECT_EQ(request[1][0][0], Variant("caption"));
    EXPECT_FALSE(copy == request);
    copy = request;
    EXPECT_TRUE(copy == request);

    // The moved-to value must equal the source it was copied from.
    Variant moved = std::move(copy);
    EXPECT_TRUE(moved == request);
}

TEST(VariantTest, LargeArraysCopyIndependently)
{
    // A hundred thousand items are filled in; changing the copy's last item then shows the
    // original keeps its own storage.
    VariantArray big(0, 99999);
    for (int i = 0; i <= 99999; ++i)
        big[i] = i;
    const Variant original(std::move(big));
    Variant copy = original;
    copy[99999] = "last";
    EXPECT_EQ(original[99999].ToInt(), 99999);
    EXPECT_EQ(copy[50000].ToInt(), 50000);
}
