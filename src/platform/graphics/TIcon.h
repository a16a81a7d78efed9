#pragma once

#include "platform/classes/TPersistent.h"

#include <kvtr/Variant.h>

#include <QIcon>

namespace kvtr {

/// An application or window icon.
class KVTR_API TIcon : public TPersistent {
    KVTR_PUBLISHED
public:
    bool Empty() const { return m_icon.isNull(); }
    /// Reads an image file (ICO, PNG, BMP); raises EInOutError when it cannot be read.
    void LoadFromFile(const AnsiString& fileName);
    void Assign(const TPersistent* source) override;
    const QIcon& Icon() const { return m_icon; }
    void SetIcon(const QIcon& icon) { m_icon = icon; }

private:
    QIcon m_icon;
};

} // namespace kvtr
