/*
 * Writes exception reports into the daily alert log. LogException writes a dashed separator line,
 * then WriteErrorLines picks a coded line by the exception's dynamic type; every line goes through
 * WriteAlert, which builds the day's file name under AlertLogBase and appends a timestamped line.
 * Both entry points catch standard exceptions, so a failed write shows only in WriteAlert's false
 * result.
 */
#include "infra/AlertLog.h"

#include "infra/InstallPaths.h"
#include "infra/LogFile.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace kvtr {

namespace {

const char* const Dashes = "----------------------------------";

AnsiString ClassNameOf(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->ClassName();
    int status = 0;
    // The demangled name is allocated by the ABI call and released by std::free through the
    // unique_ptr; on a nonzero status the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? AnsiString(name.get()) : AnsiString(typeid(error).name());
}

// For class "EWin32Error" and code 5 this gives "EWin32Error Error 01: Code: 5, Message: "
// followed by the message.
AnsiString CodedLine(const char* className, int code, const AnsiString& message)
{
    // The message is appended, not formatted: it may hold "%" of its own.
    return Format(AnsiString(className) + " Error %.2d: Code: %d, Message: ", {1, code}) + message;
}

void WriteErrorLines(const std::exception& error)
{
    WriteAlert("讯息信息:");
    // filesystem_error derives from std::system_error, so it must be tested first or it would be
    // reported as EWin32Error.
    if (const auto* io = dynamic_cast<const std::filesystem::filesystem_error*>(&error))
        WriteAlert(CodedLine("EInOutError", io->code().value(), io->what()));
    else if (dynamic_cast<const EInOutError*>(&error))
        WriteAlert(CodedLine("EInOutError", 0, error.what()));
    else if (const auto* os = dynamic_cast<const std::system_error*>(&error))
        WriteAlert(CodedLine("EWin32Error", os->code().value(), os->what()));
    else
        WriteAlert(Format("Exception is %s\r\nMessage %.2d: ", {ClassNameOf(error), 1}) + error.what());
    WriteAlert(Format("ErrorMessage Count: %d", {1}));
}

} // namespace

AnsiString AlertLogBase()
{
    AnsiString base = RegisteredInstallFolder();
    // The temporary folder is tried only when no installation is registered, and one longer than
    // 255 characters is replaced by "/tmp/".
    if (base.empty()) {
        base = TempFolder();
        if (base.size() > 255)
            base = "/tmp/";
    }
    if (base.empty())
        base = ProgramFolder();
    return base;
}

bool WriteAlert(const AnsiString& text)
{
    try {
        // The file name carries the current date as YYYYMMDD, so each day writes a new file.
        const AnsiString file = JoinPath(AlertLogBase(), "Log") + "/Alert_KadmoGenerator_" + FormatDateTime("YYYYMMDD", Now()) + ".log";
        return AppendLogLine(file, "[" + DateTimeToStr(Now()) + "] " + text);
    } catch (const std::exception&) {
        return false; // the log reports its failures by the result only
    }
}

void LogException(const std::exception* error, const AnsiString& where, const AnsiString& note)
{
    try {
        AnsiString separator = Dashes;
        // A non-blank where gives "<dashes> on where <dashes>"; a blank one gives the two dash
        // runs joined.
        if (!Trim(where).empty())
            separator += " on " + where + " ";
        WriteAlert(separator + Dashes);
        if (error)
            WriteErrorLines(*error);
        if (!Trim(note).empty())
            WriteAlert("Programer Message: " + Trim(note));
    } catch (const std::exception&) {
        // Logging an error must never raise another one.
    }
}

} // namespace kvtr
