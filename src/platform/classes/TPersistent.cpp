/*
 * Copies objects by double dispatch: Assign hands the work to the source's AssignTo. Without an
 * override, the copy raises EConvertError naming both classes, and a null source is reported as
 * "nil".
 */
#include "platform/classes/TPersistent.h"

#include "platform/classes/PropertyTable.h"

#include <kvtr/Exception.h>

#include <string>

namespace kvtr {

const PropertyTable& TPersistent::Published()
{
    static const PropertyTable table = PropertyTable::Derive("TPersistent", TObject::Published(), {});
    return table;
}

void TPersistent::Assign(const TPersistent* source)
{
    if (source) {
        // The source decides how to copy itself into this object; the default raises on the
        // destination.
        source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const
{
    // Raises the error from the destination, so the message reads "Cannot assign a <source class>
    // to a <destination class>".
    dest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* source) const
{
    const std::string sourceName = source ? source->ClassName() : "nil";
    throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

} // namespace kvtr
