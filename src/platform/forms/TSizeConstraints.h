#pragma once

#include "platform/classes/Events.h"
#include "platform/classes/PropertyTable.h"
#include "platform/classes/TPersistent.h"

namespace kvtr {

/// The smallest and largest size a control may take; 0 means no limit.
class KVTR_API TSizeConstraints : public TPersistent {
    KVTR_PUBLISHED
public:
    TSizeConstraints() = default;

    int MinWidth() const { return m_minWidth; }
    void SetMinWidth(int value);
    int MinHeight() const { return m_minHeight; }
    void SetMinHeight(int value);
    int MaxWidth() const { return m_maxWidth; }
    void SetMaxWidth(int value);
    int MaxHeight() const { return m_maxHeight; }
    void SetMaxHeight(int value);

    /// A width or height held within the limits (a maximum below the minimum gives way).
    int ConstrainWidth(int width) const { return Constrain(width, m_minWidth, m_maxWidth); }
    int ConstrainHeight(int height) const { return Constrain(height, m_minHeight, m_maxHeight); }

    void Assign(const TPersistent* source) override;

    const TNotifyEvent& OnChange() const { return m_onChange; }
    void SetOnChange(TNotifyEvent handler) { m_onChange = std::move(handler); }

private:
    static int Constrain(int value, int minimum, int maximum);
    void Store(int& field, int value);

    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_maxWidth = 0;
    int m_maxHeight = 0;
    TNotifyEvent m_onChange;
};

} // namespace kvtr
