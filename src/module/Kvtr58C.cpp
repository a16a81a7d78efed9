// The library's main block: runs after every unit of the module has initialised and names the
// option form that the controller creates.

#include "module/GetController.h"
#include "reports/TfrmKvtr58.h"

#include "platform/classes/TObject.h"

namespace kvtr {

namespace {

// The bill-of-materials cost report's option form.
TfrmBaseGene* CreateOptionForm()
{
    return CreateComponent<TfrmKvtr58>(nullptr);
}

const bool FormClassAssigned = (frmBaseGeneClass = &CreateOptionForm, true);

} // namespace

} // namespace kvtr
