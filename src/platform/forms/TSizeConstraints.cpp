/*
 * Holds minimum and maximum width and height limits for a control and clamps sizes to them. The
 * four setters funnel through Store, which keeps every limit at zero or above and raises OnChange
 * only when a value really changes. ConstrainWidth and ConstrainHeight share Constrain, where a
 * zero maximum means no upper limit. Assign copies all four limits at once.
 */
#include "platform/forms/TSizeConstraints.h"

#include <algorithm>

namespace kvtr {

const PropertyTable& TSizeConstraints::Published()
{
    // Built once on first call; the four limits are published as ints tagged TConstraintSize.
    static const PropertyTable table = PropertyTable::Derive("TSizeConstraints", TPersistent::Published(), {
        Property::Int("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, "TConstraintSize"),
        Property::Int("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, "TConstraintSize"),
        Property::Int("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, "TConstraintSize"),
        Property::Int("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, "TConstraintSize"),
    });
    return table;
}

void TSizeConstraints::SetMinWidth(int value) { Store(m_minWidth, value); }
void TSizeConstraints::SetMinHeight(int value) { Store(m_minHeight, value); }
void TSizeConstraints::SetMaxWidth(int value) { Store(m_maxWidth, value); }
void TSizeConstraints::SetMaxHeight(int value) { Store(m_maxHeight, value); }

void TSizeConstraints::Store(int& field, int value)
{
    // Negative input becomes 0, so SetMaxWidth(-5) removes the width limit.
    value = std::max(0, value);
    if (field == value)
        return;
    field = value;
    m_onChange(this);
}

int TSizeConstraints::Constrain(int value, int minimum, int maximum)
{
    // Minimum is applied last and wins: Constrain(50, 100, 80) gives min(50, 80) = 50, then
    // max(50, 100) = 100.
    if (maximum > 0)
        value = std::min(value, maximum);
    return std::max(value, minimum);
}

void TSizeConstraints::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TSizeConstraints*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Fields are copied directly, so OnChange fires once, even when nothing differed.
    m_minWidth = other->m_minWidth;
    m_minHeight = other->m_minHeight;
    m_maxWidth = other->m_maxWidth;
    m_maxHeight = other->m_maxHeight;
    m_onChange(this);
}

} // namespace kvtr
