#pragma once
// A host application object and its services for tests that drive forms as a host does: message
// texts, product id, help, the counter, validator and lookup services, and a report server that
// can be registered under a ProgID.

#include <kvtr/Automation.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvtr::test {

/// One recorded call: the operation's name and its arguments as passed.
struct FakeCall {
    std::string Name;
    std::vector<Variant> Args;
};

class FakeCounter : public AutomationObject {
public:
    FakeCounter();
    /// Name -> value rows of GetSysInfo.
    std::vector<std::pair<std::string, std::string>> SysInfo;
    Variant CounterAnswer;
    /// Answers by the first element of the key (the SQL text of "SimpleSQL"); others get CounterAnswer.
    std::map<std::string, Variant> QueryAnswers;
    std::vector<FakeCall> Calls;
};

class FakeValidator : public AutomationObject {
public:
    FakeValidator();
    /// Answers by table + ";" + code + ";" + key text; a missing entry answers false.
    std::map<std::string, Variant> Answers;
    Variant ProductID;
    Variant BaseLimited;
    std::vector<FakeCall> Calls;
};

class FakeLookup : public AutomationObject {
public:
    FakeLookup();
    Variant F2Answer;
    std::string Phrase;
    std::string DayAnswer;
    std::vector<FakeCall> Calls;
};

class FakeHostApp : public AutomationObject {
public:
    FakeHostApp();
    /// Texts by type + id ("E000015"); a missing one answers that key itself.
    std::map<std::string, std::string> Messages;
    int Product = 7;
    bool ProductFails = false;
    std::shared_ptr<FakeCounter> Counter = std::make_shared<FakeCounter>();
    std::shared_ptr<FakeValidator> Validator = std::make_shared<FakeValidator>();
    std::shared_ptr<FakeLookup> Lookup = std::make_shared<FakeLookup>();
    std::vector<FakeCall> Calls;
};

/// A report application server: Request answers "J" + the number of requests so far, or "ERROR";
/// GetPower grants everything; SQLType is 0.
class FakeReportServer : public AutomationObject {
public:
    FakeReportServer();
    bool Fails = false;
    std::vector<FakeCall> Calls;
    /// What AS_GetRecords delivers: [[field names], [[values] ...]].
    Variant Records;
};

} // namespace kvtr::test
