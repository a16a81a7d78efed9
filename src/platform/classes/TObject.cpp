/*
 * Provides the root of the class hierarchy. ClassName and InheritsFrom go through the virtual
 * Properties, so they report the table of the object's most derived class. Free requires an object
 * created with new.
 */
#include "platform/classes/TObject.h"

#include "platform/classes/PropertyTable.h"

namespace kvtr {

TObject::~TObject() = default;

const PropertyTable& TObject::Published()
{
    static const PropertyTable table = PropertyTable::Root("TObject", {});
    return table;
}

const PropertyTable& TObject::Properties() const
{
    return Published();
}

const char* TObject::ClassName() const
{
    return Properties().ClassName();
}

bool TObject::InheritsFrom(std::string_view className) const
{
    return Properties().InheritsFrom(className);
}

void TObject::Free()
{
    BeforeDestruction();
    delete this;
}

} // namespace kvtr
