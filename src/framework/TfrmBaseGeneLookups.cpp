// Lookup windows, validation of typed codes, the program master, system information and counters:
// calls to the host's services with a table name and a query code.

#include "framework/TfrmBaseGene.h"
#include "infra/Edition.h"
#include "infra/TCodeConverter.h"
#include "platform/runtime/SysUtils.h"
#include "platform/controls/TBitBtn.h"
#include "platform/controls/TMaskEdit.h"

namespace kvtr {

namespace {

// The default label of a classification entry (SYS007 to SYS010, upper case) of the system
// information; empty for any other name.
AnsiString ClassificationLabel(const AnsiString& upper, bool english)
{
    // Each entry has an English label, used when the interface code page is 437, and a Chinese
    // label.
    const struct { const char* name; const char* english; const char* chinese; } labels[] = {
        {"SYS007", "Inv.Cate.1", "商品分类方式一"},
        {"SYS008", "Inv.Cate.2", "商品分类方式二"},
        {"SYS009", "Inv.Cate.3", "商品分类方式三"},
        {"SYS010", "Inv.Cate.4", "商品分类方式四"},
    };
    // The comparison is exact, so the caller passes the name in upper case.
    for (const auto& l : labels)
        if (upper == l.name)
            return english ? l.english : l.chinese;
    return {};
}

} // namespace

// The key argument is ignored. Only edPrintDate does anything beyond taking the focus: its text is
// replaced by PickDate's result.
void TfrmBaseGene::DoLookup(Word, TControl* control)
{
    auto* windowed = dynamic_cast<TWinControl*>(control);
    if (windowed && windowed->CanFocus())
        windowed->SetFocus();
    if (control && control == edPrintDate)
        edPrintDate->SetText(PickDate(edPrintDate->Text()));
}

// Without a lookup service the result is an empty Variant.
void TfrmBaseGene::F2Query(const AnsiString& table, const AnsiString& code, const Variant& key, const AnsiString& extra,
                           bool multiSelect, Variant& result)
{
    if (LookupService.IsEmptyOrNull()) {
        result = Variant();
        return;
    }
    // The bounds 0 to 18 give the nineteen slots filled below. The key and the extra text are
    // converted to the data encoding first, and the answer is converted back when Converted is
    // set.
    VariantArray args(0, 18);
    args[0] = table;
    args[1] = code;
    args[2] = VxConverter->InterfaceToData(key);
    args[3] = multiSelect;
    args[4] = VxConverter->InterfaceToData(Variant(extra));
    args[5] = CompanyID;
    args[6] = DbName;
    args[7] = static_cast<int>(Handle());
    args[8] = 1;
    args[9] = false;
    args[10] = ProductID;
    args[11] = AnsiString();
    args[12] = AnsiString();
    args[13] = AnsiString();
    args[14] = BaseLimited;
    args[15] = RightsFlagB;
    args[16] = RightsFlagA;
    args[17] = HostApp;
    args[18] = UserID;
    result = LookupService.Call("F2GetData", {Variant(std::move(args))});
    if (Converted)
        result = VxConverter->DataToInterface(result);
}

// An empty phrase, or a missing lookup service, leaves the control's text unchanged.
void TfrmBaseGene::FillPhrase(TControl* control)
{
    AnsiString text;
    if (!LookupService.IsEmptyOrNull()) {
        Variant user = UserID;
        Variant db = DbName;
        Variant window = static_cast<int>(Handle());
        text = LookupService.CallVars("GetPhrase", user, db, window).ToString();
    }
    if (Converted)
        text = VxConverter->DataToInterface(Variant(text)).ToString();
    if (!text.empty() && control)
        control->SetText(text);
}

// Returns false without a Validator, and also when the call throws. The query flag picks QueryData
// over CheckValue. The result is converted back even when nothing was found.
bool TfrmBaseGene::QueryValue(const AnsiString& table, const AnsiString& code, bool query, Variant& result,
                              const Variant& key)
{
    Variant dataKey = VxConverter->InterfaceToData(key);
    if (Validator.IsEmptyOrNull())
        return false;
    try {
        // ProductID and BaseLimited are set one at a time, so a validator lacking one property
        // still gets the other.
        Validator.Put("ProductID", ProductID);
    } catch (const std::exception&) {
        // A validator without the property answers for the standard product.
    }
    try {
        Validator.Put("BaseLimited", BaseLimited);
    } catch (const std::exception&) {
        // A validator without the property answers without the user's limits.
    }
    bool found = false;
    try {
        Variant t = table;
        Variant c = code;
        Variant db = DbName;
        found = Validator.CallVars(query ? "QueryData" : "CheckValue", t, c, db, dataKey, result).ToBool();
    } catch (const std::exception&) {
        found = false;
    }
    if (Converted)
        result = VxConverter->DataToInterface(result);
    return found;
}

bool TfrmBaseGene::ValidateCode(const AnsiString& table, const AnsiString& code, const AnsiString& severity, int index,
                                Variant& result, const Variant& key)
{
    // While the Cancel button has the focus, every code passes without a check.
    if (ActiveControl() == btnCancel)
        return true;
    bool ok = true;
    AnsiString message;
    Variant answer;
    // An empty or null key skips the check: ok stays true and the result becomes empty.
    if (!key.IsEmptyOrNull()) {
        ok = QueryValue(table, code, index == -2, answer, key);
        // The earlier build lets a code fail without a message of its own.
        if (!ok && Edition::HasValidationMessages) {
            AnsiString text;
            try {
                text = ResolveMessage("I", "000008");
            } catch (const std::exception&) {
                text.clear(); // the failure is still reported, without its explanation
            }
            if (severity == "E")
                message = "E;000001;" + text;
            else if (severity == "W")
                message = "W;000004;" + text;
        }
    }
    if (ok) {
        result = Variant();
        if (!answer.IsEmptyOrNull()) {
            // An array answer is indexed by index when it lies within the bounds. For example,
            // with bounds 0..3, index 1 gives answer[1], while index 5, or an answer that is not
            // an array, returns the whole answer.
            if (!answer.IsArray() || index < answer.LowBound() || index > answer.HighBound())
                result = answer;
            else
                result = answer[index];
        }
    }
    ShowMessageCode(message);
    return ok;
}

// Element 0 is the name and element 4 == "Y" sets WantLog. With more than 7 elements and code page
// 437, element 7 replaces the name. A code that is not found gives an empty name and leaves
// WantLog as it was. An exception gives the code itself as the name.
AnsiString TfrmBaseGene::LookupProgramName(const AnsiString& programCode)
{
    AnsiString name;
    try {
        Variant answer;
        if (QueryValue("ADMMB", "01", false, answer, VarArrayOf({Variant(programCode)}))) {
            name = answer[0].ToString();
            WantLog = !answer[4].IsEmptyOrNull() && answer[4].ToString() == "Y";
            if (answer.HighBound() - answer.LowBound() + 1 > 7 && InterfaceCodePage() == "437")
                name = answer[7].ToString();
        }
    } catch (const std::exception&) {
        name = programCode;
        WantLog = false;
    }
    ProgramName = name;
    return name;
}

AnsiString TfrmBaseGene::GetSysInfo(const AnsiString& name)
{
    // An empty name only refreshes SysInfoCache from the counter service and returns an empty
    // string.
    if (name.empty()) {
        if (!CounterService.IsEmptyOrNull()) {
            try {
                Variant company = CompanyID;
                const Variant info = CounterService.CallVars("GetSysInfo", company);
                // The answer is two rows across column i: At(0, i) is the entry name and At(1, i)
                // its value, with null stored as empty.
                if (info.IsArray() && info.DimCount() == 2)
                    for (int i = info.LowBound(2); i <= info.HighBound(2); ++i)
                        SysInfoCache.SetValue(info.At(0, i).ToString(), info.At(1, i).IsEmptyOrNull() ? AnsiString() : info.At(1, i).ToString());
            } catch (const std::exception& error) {
                RecordError(error.what());
            }
        }
        return {};
    }
    AnsiString value;
    try {
        value = SysInfoCache.Values(name);
    } catch (const std::exception&) {
        value.clear();
    }
    // A missing or empty entry yields the default classification label, or empty for other names.
    if (value.empty()) {
        // The earlier build has no default labels: an entry the company lacks reads empty.
        if constexpr (Edition::HasClassificationLabels)
            return ClassificationLabel(UpperCase(name), InterfaceCodePage() == "437");
        return value;
    }
    if (Converted)
        value = VxConverter->DataToInterface(Variant(value)).ToString();
    return value;
}

void TfrmBaseGene::GetCounter(const AnsiString& name, const Variant& key, Variant& result)
{
    if (CounterService.IsEmptyOrNull()) {
        result = Variant();
        return;
    }
    // The counter name is upper-cased, and the scope pairs CompanyID with DbName.
    Variant upper = UpperCase(name);
    Variant counterKey = key;
    Variant scope = VarArrayOf({Variant(CompanyID), Variant(DbName)});
    result = CounterService.CallVars("GetCounter", upper, counterKey, scope);
    if (Converted)
        result = VxConverter->DataToInterface(result);
}

} // namespace kvtr
