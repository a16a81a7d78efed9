// Deterministic random input for the readers of outside text: none of them may crash or hang.

#include "infra/LibStrs.h"
#include "infra/PasswordCodec.h"
#include "infra/TQuorvelIniC.h"
#include "infra/TQuorvelIniS.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>

using namespace kvtr;

namespace {

// Gives each test a temporary home and a registry file whose client and server paths name the
// folders c and s; the settings test writes its files into c/ and s/ of that home.
class Fuzz : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KVTR_HOME", m_dir.Path().c_str(), 1);
        setenv("KVTR_REGISTRY", m_dir.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\VXR\\Quorvel]\nClientPath=\\c\nServerPath=\\s\n").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("KVTR_HOME");
        unsetenv("KVTR_REGISTRY");
    }

    std::string Bytes(std::size_t maxLength)
    {
        // The length is uniform from zero to maxLength inclusive, and each byte may take any of
        // the 256 values, zero among them.
        std::string text(m_random() % (maxLength + 1), '\0');
        for (char& c : text)
            c = static_cast<char>(m_random() & 0xFF);
        return text;
    }
    // Text built from pieces that INI files, dates and numbers are made of, mixed with random bytes.
    std::string Pieces(int count)
    {
        static const char* const pieces[] = {
            "[", "]", "=", "\n", "\r\n", ";", "/", "-", " ", "\t", "\"", "0", "1", "9", "12", "31", "2004", "-1",
            "CodePage", "UICodePage", "950", "Server Information", "ComputerName", "ServerPort", "WorkDLLPath",
            "DBE Setting", "XXXXXX", "MainDBType", "\\", "D:", "\\\\", "zz", "ff", "\xB1\xA8", "\x81", "\x00",
        };
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (m_random() % 5 == 0) ? Bytes(3) : std::string(pieces[m_random() % std::size(pieces)]);
        return text;
    }
    std::string Number()
    {
        static const int extremes[] = {0, 1, -1, 7, -7, 12, 53, 120000, -120000, INT_MAX, INT_MIN, INT_MAX / 7, INT_MIN / 7};
        if (m_random() % 3 == 0)
            return std::to_string(extremes[m_random() % std::size(extremes)]);
        // The unsigned draw cast to int can be negative, so these values lie from -99999 to 99999.
        return std::to_string(static_cast<int>(m_random()) % 100000);
    }

    test::TempDir m_dir;
    // A fixed seed makes every run draw the same inputs, so a failing case repeats. Each test gets
    // a fresh fixture and so starts from the seed again.
    std::mt19937 m_random{20040519};
};

bool AllDigits(const AnsiString& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == AnsiString::npos;
}

// Eight digits that name a day of the calendar and read back to the same text.
bool IsCalendarDay(const AnsiString& text)
{
    return text.size() == 8 && AllDigits(text) && !IsZeroDate(DigitsToDate(text)) && FormatDate(1, "", DigitsToDate(text)) == text;
}

// Six digits YYYYMM of a month of the years 0001 to 9999.
bool IsYearMonth(const AnsiString& text)
{
    // A month is checked by making it the first day of that month.
    return text.size() == 6 && AllDigits(text) && IsCalendarDay(text + "01");
}

} // namespace

TEST_F(Fuzz, SettingsReadersSurviveRandomFiles)
{
    for (int i = 0; i < 150; ++i) {
        // Odd rounds use raw bytes up to 600 long and even rounds up to 120 pieces of
        // settings-like text; both files get the same text.
        const std::string text = (i % 2) ? Bytes(600) : Pieces(120);
        m_dir.Write("c/QuorvelC.ini", text);
        m_dir.Write("s/QuorvelS.ini", text);
        const TQuorvelIniC client;
        const TQuorvelIniS server;
        // The client reader may report only this one error code; the server reader reports none
        // and still has a WorkDLLPath.
        EXPECT_TRUE(client.ErrorCode.empty() || client.ErrorCode == "E;000016");
        EXPECT_TRUE(server.ErrorCode.empty());
        EXPECT_FALSE(server.WorkDLLPath.empty());
    }
}

TEST_F(Fuzz, DateReadersSurviveRandomTexts)
{
    for (int i = 0; i < 20000; ++i) {
        const std::string text = (i % 2) ? Bytes(16) : Pieces(6);
        // Kinds run from -1 to 6, which reaches past kinds 1 to 5 at both ends.
        const int kind = static_cast<int>(m_random() % 8) - 1;
        // Two rounds in three pass "/" as the separator; the third passes up to two random bytes,
        // possibly none.
        const double date = ParseDate(text, kind, (i % 3) ? "/" : Bytes(2));
        if (!IsZeroDate(date)) {
            const AnsiString digits = FormatDate(1, "", date);
            EXPECT_TRUE(IsCalendarDay(digits)) << text << " -> " << digits;
            EXPECT_EQ(DigitsToDate(digits), date) << text;
        }
        if (const double read = DigitsToDate(text.substr(0, 8)); !IsZeroDate(read)) {
            EXPECT_EQ(FormatDate(1, "", read), text.substr(0, 8));
        }
        // Its answer is not checked; the call only has to return.
        IsValidDigitsDate(text);
    }
}

TEST_F(Fuzz, ShiftDateByRuleSurvivesAnyNumbers)
{
    static const char* const codes[] = {"0", "1", "2", "3", ""};
    for (int i = 0; i < 20000; ++i) {
        std::string base;
        switch (m_random() % 4) {
        // Eight-digit numbers from 10000000 to 99999999, most of which name no day of the
        // calendar.
        case 0: base = std::to_string(10000000 + m_random() % 90000000); break;
        case 1: base = std::to_string(100000 + m_random() % 900000); break;
        case 2: base = Pieces(3); break;
        default: base = (m_random() % 2) ? "99991231" : "00010101"; break;
        }
        // Both counts may be extremes such as INT_MAX, and the unit and anchor codes include an
        // empty one.
        const AnsiString result = ShiftDateByRule(base, Number(), codes[m_random() % 5], Number(), codes[m_random() % 5]);
        // A base shorter than seven characters is a year-month and moves to a year-month;
        // any other base moves to a day of the calendar. Nothing else is an answer.
        const bool valid = result.empty() || (base.size() < 7 ? IsYearMonth(result) : IsCalendarDay(result));
        EXPECT_TRUE(valid) << base << " -> " << result;
    }
}

TEST_F(Fuzz, DecodePasswordSurvivesRandomTexts)
{
    static const char hex[] = "0123456789abcdefABCDEF";
    for (int i = 0; i < 3000; ++i) {
        std::string encoded;
        // Every third input is raw bytes. The rest are hex texts from 0 to 39 characters long, odd
        // lengths included.
        if (i % 3 == 0) {
            encoded = Bytes(40);
        } else {
            encoded.resize(m_random() % 40);
            for (char& c : encoded)
                c = hex[m_random() % (sizeof hex - 1)];
        }
        const AnsiString decoded = DecodePassword(encoded);
        // Two hex characters make at most one byte, so any answer other than the sentinel is no
        // longer than half the input.
        EXPECT_TRUE(decoded == PasswordErrorSentinel || decoded.size() <= encoded.size() / 2);
    }
}
