/*
 * Test doubles for a host's automation objects. Each constructor registers named methods (and, on
 * the validator, properties) as lambdas. Most of them log the name and arguments in Calls and
 * answer from public fields the test fills in first. FakeHostApp hands out its counter, validator
 * and lookup objects through its Com_ methods and throws EOleError when the test has reset one.
 * FakeReportServer numbers its Request answers from its own call log.
 */
#include "support/FakeHost.h"

#include <algorithm>

namespace kvtr::test {

namespace {

// Empty or null gives an empty string, so keys built from absent arguments stay predictable.
std::string Text(const Variant& v)
{
    return v.IsEmptyOrNull() ? std::string() : v.ToString();
}

} // namespace

FakeCounter::FakeCounter()
{
    AddMethod("GetSysInfo", [this](std::vector<Variant>& args) {
        Calls.push_back({"GetSysInfo", args});
        const int n = static_cast<int>(SysInfo.size());
        // Names go under first index 0 and values under 1, one entry per SysInfo pair in order.
        VariantArray info(0, 1, 0, n - 1);
        for (int i = 0; i < n; ++i) {
            info.At(0, i) = SysInfo[static_cast<std::size_t>(i)].first;
            info.At(1, i) = SysInfo[static_cast<std::size_t>(i)].second;
        }
        return Variant(std::move(info));
    });
    AddMethod("GetCounter", [this](std::vector<Variant>& args) {
        Calls.push_back({"GetCounter", args});
        // The key is argument 1. args.at throws if fewer than two arguments came. Only a non-empty
        // array key is looked up, by its first element; anything else answers CounterAnswer.
        const Variant& key = args.at(1);
        if (key.IsArray() && key.HighBound() >= key.LowBound()) {
            const auto found = QueryAnswers.find(key[key.LowBound()].ToString());
            if (found != QueryAnswers.end())
                return found->second;
        }
        return CounterAnswer;
    });
}

FakeValidator::FakeValidator()
{
    AddProperty("ProductID", [this] { return ProductID; }, [this](const Variant& v) { ProductID = v; });
    AddProperty("BaseLimited", [this] { return BaseLimited; }, [this](const Variant& v) { BaseLimited = v; });
    for (const char* name : {"CheckValue", "QueryData"}) {
        // name points at a string literal, so capturing it by value outlives the loop.
        AddMethod(name, [this, name](std::vector<Variant>& args) {
            Calls.push_back({name, args});
            const Variant& key = args.at(3);
            const std::string keyText = key.IsArray() ? Text(key[key.LowBound()]) : Text(key);
            // The key joins arguments 0 and 1 with the key text, for example "ITEM;01;A1000". An
            // array key contributes only its first element.
            const auto found = Answers.find(Text(args.at(0)) + ";" + Text(args.at(1)) + ";" + keyText);
            if (found == Answers.end())
                return Variant(false);
            // Argument 4 works as an out parameter; on a miss it is left untouched.
            args.at(4) = found->second;
            return Variant(true);
        });
    }
}

FakeLookup::FakeLookup()
{
    AddMethod("F2GetData", [this](std::vector<Variant>& args) {
        Calls.push_back({"F2GetData", args});
        return F2Answer;
    });
    AddMethod("GetPhrase", [this](std::vector<Variant>& args) {
        Calls.push_back({"GetPhrase", args});
        return Variant(Phrase);
    });
    AddMethod("ShowInputDay", [this](std::vector<Variant>& args) {
        Calls.push_back({"ShowInputDay", args});
        return Variant(DayAnswer);
    });
}

FakeHostApp::FakeHostApp()
{
    AddMethod("GetMessage", [this](std::vector<Variant>& args) {
        Calls.push_back({"GetMessage", args});
        // Type and id are joined, so "E" and "000015" look up "E000015". An unknown key answers
        // itself.
        const std::string key = Text(args.at(0)) + Text(args.at(1));
        const auto found = Messages.find(key);
        return Variant(found != Messages.end() ? found->second : key);
    });
    // This method is not logged in Calls. ProductFails makes it throw instead of answering
    // Product.
    AddMethod("ProductID", [this](std::vector<Variant>&) {
        if (ProductFails)
            throw EOleError("ProductID is not available");
        return Variant(Product);
    });
    AddMethod("CallHelp", [this](std::vector<Variant>& args) {
        Calls.push_back({"CallHelp", args});
        return Variant();
    });
    AddMethod("GetFileList", [this](std::vector<Variant>& args) {
        Calls.push_back({"GetFileList", args});
        return Variant();
    });
    // A service object the test reset to null makes its Com_ method throw instead of answering an
    // empty variant.
    AddMethod("Com_Counter", [this](std::vector<Variant>&) {
        if (!Counter)
            throw EOleError("no counter service");
        return Variant(Counter);
    });
    AddMethod("Com_Validator", [this](std::vector<Variant>&) {
        if (!Validator)
            throw EOleError("no validator service");
        return Variant(Validator);
    });
    AddMethod("Com_F2Window", [this](std::vector<Variant>&) {
        if (!Lookup)
            throw EOleError("no lookup service");
        return Variant(Lookup);
    });
}

FakeReportServer::FakeReportServer()
{
    AddMethod("Request", [this](std::vector<Variant>& args) {
        Calls.push_back({"Request", args});
        // The count includes the call just logged, so the first request answers "J1". A failing
        // request is still logged and counted.
        const auto requests = std::count_if(Calls.begin(), Calls.end(), [](const FakeCall& call) { return call.Name == "Request"; });
        return Variant(Fails ? std::string("ERROR") : "J" + std::to_string(requests));
    });
    AddMethod("ErrorDescript", [](std::vector<Variant>&) { return Variant("server failure"); });
    AddMethod("LoadTable", [this](std::vector<Variant>& args) {
        Calls.push_back({"LoadTable", args});
        return Variant();
    });
    AddMethod("GetPower", [this](std::vector<Variant>& args) {
        Calls.push_back({"GetPower", args});
        // A fixed six-element answer, the same on every call.
        return VarArrayOf({Variant(), Variant("ALL,Y,Y,YYYYYYYY,,"), Variant(""), Variant(""), Variant(""),
                           VarArrayOf({Variant(0)})});
    });
    AddMethod("SQLType", [](std::vector<Variant>&) { return Variant(0); });
    // By default there is one field name and an empty row array with bounds 0 to -1. Tests may
    // replace Records before the call.
    Records = VarArrayOf({VarArrayOf({Variant("NCONDITION")}), VarArrayCreate(0, -1)});
    AddMethod("AS_GetRecords", [this](std::vector<Variant>& args) {
        Calls.push_back({"AS_GetRecords", args});
        return Records;
    });
}

} // namespace kvtr::test
