/*
 * Implements the host's application object. The constructor registers named methods and one
 * property, each of which converts its Variant arguments from the data code page to UTF-8, works
 * through the shared HostContext, and converts the answer back. Message texts come from the
 * context's database, and help requests go to the context's optional ShowHelp callback. File
 * information looks first in the published file area and then in the library folder. The three
 * service objects are created once over the same context, and every Com_ call hands out that same
 * object.
 */
#include "host/THostApplication.h"

#include "host/HostText.h"
#include "host/THostCounter.h"
#include "host/THostLookup.h"
#include "host/THostValidator.h"

#include "downloader/FileArea.h"

#include "platform/runtime/DateTime.h"
#include "platform/runtime/SysUtils.h"

#include <ctime>
#include <filesystem>

#include <sys/stat.h>

namespace kvtr::host {

namespace {

// Element i of an argument, which may be an array or the value itself (for i = 0).
Variant Part(const std::vector<Variant>& args, int i)
{
    // No arguments at all gives Empty for every i.
    if (args.empty())
        return {};
    const Variant& first = args[0];
    // An array in args[0] is indexed by its own bounds, so CallHelp(["ab","cd"]) and
    // CallHelp("ab","cd") both give "cd" for i = 1.
    if (first.IsArray())
        return i >= first.LowBound() && i <= first.HighBound() ? first[i] : Variant();
    return i < static_cast<int>(args.size()) ? args[static_cast<std::size_t>(i)] : Variant();
}


// The file of that name in folder; the module asks in lower case ("kvtr58s.so") for files whose
// names carry capitals ("KVTR58S.so"), so a file that differs only in case is taken too.
std::filesystem::path FileInFolder(const std::string& folder, const std::string& fileName)
{
    namespace fs = std::filesystem;
    const fs::path exact = fs::path(folder) / fs::path(fileName).filename();
    std::error_code error;
    // An empty name returns at once without scanning the folder, and an exact match skips the
    // scan.
    if (fileName.empty() || fs::is_regular_file(exact, error))
        return exact;
    const std::string wanted = LowerCase(exact.filename().string());
    // The scan stops quietly when the folder cannot be read. Of several names that differ only in
    // case, the first one the iteration yields is taken.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (LowerCase(it->path().filename().string()) == wanted && it->is_regular_file(error))
            return it->path();
    }
    // With no match, the exact path is returned, so the caller's is_regular_file check fails and
    // it answers empty fields.
    return exact;
}

} // namespace

THostApplication::THostApplication(std::shared_ptr<HostContext> context)
    : m_context(std::move(context))
    , m_counter(std::make_shared<THostCounter>(m_context))
    , m_validator(std::make_shared<THostValidator>(m_context))
    , m_lookup(std::make_shared<THostLookup>(m_context))
{
    // The lambdas capture this, so the registered methods work only while this object lives.
    AddMethod("GetMessage", [this](std::vector<Variant>& args) { return GetMessage(args); });
    AddProperty("ProductID", [] { return Variant(HostProductID); });
    AddMethod("CallHelp", [this](std::vector<Variant>& args) { return CallHelp(args); });
    AddMethod("GetFileList", [this](std::vector<Variant>& args) { return GetFileList(args); });
    // Each call hands out the same shared counter, so state kept in it persists between calls.
    AddMethod("Com_Counter", [this](std::vector<Variant>&) { return Variant(m_counter); });
    AddMethod("Com_Validator", [this](std::vector<Variant>&) { return Variant(m_validator); });
    AddMethod("Com_F2Window", [this](std::vector<Variant>&) { return Variant(m_lookup); });
}

THostApplication::~THostApplication() = default;

std::string THostApplication::MessageText(const std::string& type, const std::string& id) const
{
    if (auto text = m_context->Database.MessageText(type, id, m_context->Language))
        return *text;
    // For example, type "E" and id "12" give "Message E;12 is not in the message table."
    return "Message " + type + ";" + id + " is not in the message table.";
}

Variant THostApplication::GetMessage(std::vector<Variant>& args)
{
    const int codePage = m_context->DataCodePage;
    // Missing arguments become empty strings rather than raising.
    const std::string type = args.size() > 0 ? Utf8Of(args[0], codePage) : std::string();
    const std::string id = args.size() > 1 ? Utf8Of(args[1], codePage) : std::string();
    return DataText(MessageText(type, id), codePage);
}

Variant THostApplication::CallHelp(std::vector<Variant>& args)
{
    const std::string prefix = Utf8Of(Part(args, 0), m_context->DataCodePage);
    const std::string topic = Utf8Of(Part(args, 1), m_context->DataCodePage);
    // Without a ShowHelp callback the request is dropped; either way the method answers Empty.
    if (m_context->ShowHelp)
        m_context->ShowHelp(prefix, topic);
    return {};
}

std::string THostApplication::FileInfo(const std::string& fileName) const
{
    namespace fs = std::filesystem;
    if (!m_context->FileArea.empty() && !fileName.empty()) {
        // The area path is formed by plain concatenation with the lower-cased bare file name, and
        // any folder part of fileName is dropped.
        const std::string published = m_context->FileArea + LowerCase(fs::path(fileName).filename().string());
        // A published file wins even when the library folder holds its own copy.
        if (const auto manifest = downloader::ReadManifest(downloader::ManifestPathOf(published)))
            return "<Modify>" + manifest->Modify + "</Modify><Path>" + published + "</Path>";
    }
    std::string stamp;
    std::string path;
    std::error_code error;
    const fs::path file = FileInFolder(m_context->LibraryFolder, fileName);
    struct stat info {};
    // stat supplies the modification time, and any failure leaves stamp and path empty.
    if (!fileName.empty() && fs::is_regular_file(file, error) && stat(file.c_str(), &info) == 0) {
        std::tm local{};
        localtime_r(&info.st_mtime, &local);
        // tm counts years from 1900 and months from 0, hence the +1900 and +1 before encoding.
        const TDateTime moment = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
                                 + EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, 0);
        stamp = FormatDateTime("yyyy/mm/dd hh:nn:ss", moment);
        path = file.string();
    }
    // Both fields are always present, and empty fields mean no such file.
    return "<Modify>" + stamp + "</Modify><Path>" + path + "</Path>";
}

Variant THostApplication::GetFileList(std::vector<Variant>& args)
{
    // The name may come as a plain value or as element 0 of an array.
    return DataText(FileInfo(Utf8Of(Part(args, 0), m_context->DataCodePage)), m_context->DataCodePage);
}

} // namespace kvtr::host
