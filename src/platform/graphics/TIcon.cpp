/*
 * Wraps a QIcon behind TPersistent. LoadFromFile fills it from an image file and raises an error
 * when the file cannot be read. Assign copies from another icon, or clears the icon on null.
 */
#include "platform/graphics/TIcon.h"

#include "platform/classes/PropertyTable.h"

#include <kvtr/Exception.h>

#include <QIcon>
#include <QPixmap>

namespace kvtr {

const PropertyTable& TIcon::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TIcon", TPersistent::Published(), {});
    return table;
}

void TIcon::LoadFromFile(const AnsiString& fileName)
{
    QPixmap pixmap;
    // The file name is turned into a QString with the local 8-bit encoding. If loading fails, the
    // current icon is left as it was.
    if (!pixmap.load(QString::fromLocal8Bit(fileName.c_str())))
        throw EInOutError("Cannot read the icon " + fileName);
    m_icon = QIcon(pixmap);
}

void TIcon::Assign(const TPersistent* source)
{
    if (auto* icon = dynamic_cast<const TIcon*>(source)) {
        m_icon = icon->m_icon;
        return;
    }
    // A null source empties the icon rather than going to TPersistent::Assign.
    if (!source) {
        m_icon = QIcon();
        return;
    }
    TPersistent::Assign(source);
}

} // namespace kvtr
