#pragma once

#include "platform/classes/TStrings.h"

#include <functional>
#include <vector>

namespace kvtr {

/// The lines of a list control (a combo box's Items, a memo's Lines): a plain list of strings
/// with objects that tells its control about each change, so the widget follows the list line by
/// line. Between BeginUpdate and EndUpdate the single notifications are held back and the control
/// is told once, at the end, to take the whole list again.
class KVTR_API TControlStrings : public TStrings {
    KVTR_PUBLISHED
public:
    struct Listener {
        std::function<void(int index)> Inserted;
        std::function<void(int index)> Deleted;
        std::function<void(int index)> Changed;
        /// The whole list changed: cleared, or an update ended (cleared: Clear ran on the way).
        std::function<void(bool cleared)> Reset;
    };

    TControlStrings() = default;
    ~TControlStrings() override;

    void SetListener(Listener listener) { m_listener = std::move(listener); }

    int Count() const override { return static_cast<int>(m_items.size()); }
    AnsiString Get(int index) const override;
    const AnsiString& At(int index) const;
    void Put(int index, const AnsiString& text) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Insert(int index, const AnsiString& text) override;
    void InsertObject(int index, const AnsiString& text, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;

    /// Fired after every change that is not inside an update, and once at the end of an update.
    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

protected:
    void SetUpdateState(bool updating) override;

private:
    struct Item {
        AnsiString Text;
        TObject* Object = nullptr;
    };
    void CheckIndex(int index, bool allowEnd) const;
    void Notify(const std::function<void(int)>& what, int index);

    std::vector<Item> m_items;
    Listener m_listener;
    bool m_changedInUpdate = false;
    bool m_clearedInUpdate = false;
    TNotifyEvent m_onChange;
};

} // namespace kvtr
