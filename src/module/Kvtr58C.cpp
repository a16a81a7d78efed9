// The library's main block: runs after every unit of the module has initialised and names the
// option form that the controller creates.

#include "framework/TfrmBaseGene.h"
#include "module/GetController.h"

#include "platform/TObject.h"

namespace kvtr {

namespace {

// The report's own form takes this place once it is part of the module; until then the generic
// condition form stands in (it runs everything but the report's own conditions and submission).
TfrmBaseGene* CreateOptionForm()
{
    return CreateComponent<TfrmBaseGene>(nullptr);
}

const bool FormClassAssigned = (frmBaseGeneClass = &CreateOptionForm, true);

} // namespace

} // namespace kvtr
