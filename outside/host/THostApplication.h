#pragma once
// The host's application object, handed to the module through the controller.

#include "host/HostContext.h"

#include <kvtr/Automation.h>

#include <memory>

namespace kvtr::host {

class THostCounter;
class THostLookup;
class THostValidator;

/// - GetMessage(type, id): the text of a message code in the interface language, with its
///   placeholders; a code missing from the message table answers a text that names it.
/// - ProductID: the product number (an integer).
/// - CallHelp([prefix, topic]): shows (or, in a scripted run, prints) the help topic asked for.
/// - GetFileList([file name]): "<Modify>stamp</Modify><Path>path</Path>" of that file in the
///   host's library folder; both empty when the host has no such file. A file published in the
///   server's file area (kvtrpublish) is answered with its published stamp and area path instead.
/// - Com_Counter, Com_Validator, Com_F2Window: the three service objects.
class THostApplication : public AutomationObject {
public:
    static constexpr int HostProductID = 1;

    explicit THostApplication(std::shared_ptr<HostContext> context);
    ~THostApplication() override;

    const std::shared_ptr<HostContext>& Context() const { return m_context; }

    /// The message text, UTF-8.
    std::string MessageText(const std::string& type, const std::string& id) const;
    std::string FileInfo(const std::string& fileName) const;

private:
    Variant GetMessage(std::vector<Variant>& args);
    Variant CallHelp(std::vector<Variant>& args);
    Variant GetFileList(std::vector<Variant>& args);

    std::shared_ptr<HostContext> m_context;
    std::shared_ptr<THostCounter> m_counter;
    std::shared_ptr<THostValidator> m_validator;
    std::shared_ptr<THostLookup> m_lookup;
};

} // namespace kvtr::host
