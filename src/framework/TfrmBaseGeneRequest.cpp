// The condition request of the generic condition form: the three arrays a job is described by,
// filled by every class level through the fill hooks, checked for unfilled rows and converted to
// the data code page.

#include "framework/TfrmBaseGene.h"
#include "infra/TCodeConverter.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TLabel.h"
#include "platform/controls/TMaskEdit.h"

namespace kvtr {

namespace {

enum class RowCheck { Complete, WrongBound, Unfilled };

// Whether every row 1..count of rows was written; bad receives the upper bound or the first
// row still unassigned.
RowCheck CheckRows(const Variant& rows, int count, int& bad)
{
    if (!rows.IsArray() || rows.HighBound() != count) {
        bad = rows.IsArray() ? rows.HighBound() : 0;
        return RowCheck::WrongBound;
    }
    for (int row = 1; row <= count; ++row) {
        if (rows[row].IsEmptyOrNull()) {
            bad = row;
            return RowCheck::Unfilled;
        }
    }
    return RowCheck::Complete;
}

Variant NullRows(int count)
{
    VariantArray rows(1, count);
    for (int i = 1; i <= count; ++i)
        rows[i] = Variant::Null();
    return Variant(std::move(rows));
}

} // namespace

bool TfrmBaseGene::BuildRequest()
{
    const int a = EnvCount;
    const int b = ConditionCount;
    if (a <= 0 || (b <= 0 && !AutoRun)) {
        ShowMessageFmt("I", "000003", {});
        return false;
    }
    // Every build starts from nothing; the last request goes first, so that a long one is not
    // held twice.
    Request = Variant();
    Variant env = NullRows(a);
    Variant texts = NullRows(b);
    Variant values = NullRows(b);

    // Each step names its section in the message that reports a row left unfilled.
    auto rowsComplete = [this](const Variant& rows, int count, const char* key, const char* def) {
        int bad = 0;
        const RowCheck check = CheckRows(rows, count, bad);
        if (check == RowCheck::Complete)
            return true;
        const AnsiString section = LangText("TfrmBaseGene", key, def, true);
        ShowMessageFmt("W", check == RowCheck::WrongBound ? "000002" : "000003",
                       {Variant(section), Variant(IntToStr(count)), Variant(IntToStr(bad))});
        return false;
    };

    if (!FillConditionTexts(texts, b - BaseRowCount) || !rowsComplete(texts, b, "sOption", "选择条件文字"))
        return false;
    if (!FillConditionValues(values, b - BaseRowCount) || !rowsComplete(values, b, "sOptionInf", "选择条件信息"))
        return false;
    if (!FillEnvironment(env, a) || !rowsComplete(env, a, "sEnvSetting", "环境设置"))
        return false;

    // The rows are handed over to the conversion: when it changes nothing they go as they are,
    // as a copy of a long list would cost as much as converting it.
    VariantArray request(0, 2);
    request[0] = std::move(env);
    request[1] = VxConverter->InterfaceToData(std::move(texts));
    request[2] = VxConverter->InterfaceToData(std::move(values));
    Request = Variant(std::move(request));
    return true;
}

bool TfrmBaseGene::FillEnvironment(Variant& env, int)
{
    env[1] = UpperCase(ProgramCode);
    env[2] = EnvCount;
    env[3] = ConditionCount;
    env[4] = CompanyID;
    env[5] = UserID;
    env[6] = DbName;
    env[7] = Variant::FromDate(Now());
    env[8] = GeneratorClass;
    env[9] = UpperCase(ReportKind);
    return true;
}

namespace {

// The print date in stored form; empty for an empty or incomplete date.
AnsiString PrintDateValue(const TfrmBaseGene& form)
{
    const AnsiString text = Trim(form.edPrintDate->Text());
    if (text.empty())
        return {};
    // A date still missing a part at either end shows the separator there.
    const char separator = form.DateSeparatorText.empty() ? '/' : form.DateSeparatorText[0];
    if (text.front() == separator || text.back() == separator)
        return {};
    return form.DateTextToDigits(text);
}

} // namespace

bool TfrmBaseGene::FillConditionTexts(Variant& texts, int offset)
{
    RunFlag = 1;
    try {
        texts[offset + BaseRowCount] = VarArrayOf({Variant(lblToday->Caption()), Variant("edPrintDate")});
        return true;
    } catch (const std::exception&) {
        ShowMessageCode("E;000030;" + ResolveMessage("I", "000011"));
        return false;
    }
}

bool TfrmBaseGene::FillConditionValues(Variant& values, int offset)
{
    try {
        values[offset + BaseRowCount] = PrintDateValue(*this);
        return true;
    } catch (const std::exception&) {
        ShowMessageCode("E;000030");
        return false;
    }
}

} // namespace kvtr
