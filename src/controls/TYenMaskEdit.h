#pragma once

#include <platform/controls/TMaskEdit.h>

namespace kvtr {

/// The range edit of the selection panel: a mask edit whose OnChange can be held back while the
/// panel rearranges its text.
class KVTR_API TYenMaskEdit : public TMaskEdit {
    KVTR_PUBLISHED
public:
    explicit TYenMaskEdit(TComponent* owner);
    ~TYenMaskEdit() override;

    /// While set, a change of the text does not raise OnChange.
    bool SuppressChange() const { return m_suppressChange; }
    void SetSuppressChange(bool suppress) { m_suppressChange = suppress; }

protected:
    void Change() override;

private:
    bool m_suppressChange = false;
};

} // namespace kvtr
