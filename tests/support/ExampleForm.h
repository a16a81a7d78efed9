#pragma once
// The example form of the component layer: about 150 standard controls on one form, built
// through the layer. Its title label ("物料成本报表") sits at ExampleTitleRect in the form's
// client area.

#include <platform/forms/TForm.h>

namespace kvtr::test {

inline constexpr TRect ExampleTitleRect{8, 6, 8 + 240, 6 + 24};

/// Builds the form (not shown yet). The form's font is GB (charset 134); texts are GB bytes.
TForm* BuildExampleForm(TComponent* owner = nullptr);

/// Number of controls (not counting the form) the example form holds.
int ControlCountOf(const TWinControl* container);

} // namespace kvtr::test
