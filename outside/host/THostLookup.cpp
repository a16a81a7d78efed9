/*
 * Implements the lookup service, which shows the host's lookup window and date picker and reads a
 * user's phrase from the master data. Each window is created as a modal form, filled from the
 * caller's parameter array, and shown. The FormHolder frees it on every exit path. Chosen values
 * are converted back to the data code page before returning.
 */
#include "host/THostLookup.h"

#include "host/HostText.h"
#include "host/TfrmHostCalendar.h"
#include "host/TfrmHostLookup.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <kvtr/Exception.h>

namespace kvtr::host {

namespace {

// Element i of an argument array; Empty when the array is shorter.
Variant Element(const Variant& array, int i)
{
    // A non-array argument or an index out of its bounds yields Empty, so optional parameters may
    // be left off.
    if (!array.IsArray() || i < array.LowBound() || i > array.HighBound())
        return {};
    return array[i];
}

// Frees a modal form when the call ends, however it ends.
template <typename T>
struct FormHolder {
    T* Form;
    ~FormHolder() { Form->Free(); }
};

} // namespace

THostLookup::THostLookup(std::shared_ptr<HostContext> context)
    : m_context(std::move(context))
{
    AddMethod("F2GetData", [this](std::vector<Variant>& args) { return F2GetData(args); });
    AddMethod("ShowInputDay", [this](std::vector<Variant>& args) { return ShowInputDay(args); });
    AddMethod("GetPhrase", [this](std::vector<Variant>& args) { return GetPhrase(args); });
}

Variant THostLookup::F2GetData(std::vector<Variant>& args)
{
    if (args.empty() || !args[0].IsArray())
        throw EOleError("F2GetData takes the lookup's parameter array");
    const Variant& params = args[0];
    const int codePage = m_context->DataCodePage;
    const std::string table = Utf8Of(Element(params, 0), codePage);
    const std::string code = Utf8Of(Element(params, 1), codePage);
    const Variant multi = Element(params, 3);
    // An Empty or Null flag means single selection.
    const bool multiSelect = !multi.IsEmptyOrNull() && multi.ToBool();
    // Checked before the window is created, so an unknown lookup raises without showing anything.
    if (!m_context->Master.HasQuery(table, code))
        throw EOleError("The host has no lookup for table " + table + " and query code " + code);

    FormHolder<TfrmHostLookup> window{CreateComponent<TfrmHostLookup>(nullptr, m_context->Master, m_context->Language)};
    window.Form->Open(table, code, KeysOf(Element(params, 2), codePage), Utf8Of(Element(params, 4), codePage), multiSelect);
    // A cancelled dialog and an empty choice both give Empty, not an empty array.
    if (window.Form->ShowModal() != mrOk)
        return {};
    const auto chosen = window.Form->Chosen();
    if (chosen.empty())
        return {};
    std::vector<Variant> rows;
    for (const auto& row : chosen)
        rows.push_back(RowOf(row, codePage));
    return VarArrayOf(rows);
}

Variant THostLookup::ShowInputDay(std::vector<Variant>& args)
{
    const Variant params = args.empty() ? Variant() : args[0];
    // A missing args[0] gives an Empty params, and Element then answers Empty for every index.
    const Variant era = Element(params, 0);
    FormHolder<TfrmHostCalendar> picker{CreateComponent<TfrmHostCalendar>(nullptr, m_context->Language)};
    picker.Form->SetRepublicEra(!era.IsEmptyOrNull() && era.ToBool());
    picker.Form->SetDate(Utf8Of(Element(params, 1), m_context->DataCodePage));
    // The calendar opens beside the field being filled in, not over it.
    if (const QWidget* field = QApplication::focusWidget(); field && field->screen())
        picker.Form->PlaceBeside(QRect(field->mapToGlobal(QPoint(0, 0)), field->size()), field->screen()->availableGeometry());
    if (picker.Form->ShowModal() != mrOk)
        return DataText({}, m_context->DataCodePage);
    return DataText(picker.Form->Date(), m_context->DataCodePage);
}

Variant THostLookup::GetPhrase(std::vector<Variant>& args)
{
    // Only the first argument is read; the database and window arguments are ignored.
    const std::string user = args.empty() ? std::string() : Utf8Of(args[0], m_context->DataCodePage);
    return DataText(m_context->Master.Phrase(user), m_context->DataCodePage);
}

} // namespace kvtr::host
