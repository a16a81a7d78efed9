// Out-of-line destructors anchor the exception classes' type information in the runtime.

#include <kvtr/Exception.h>

namespace kvtr {

Exception::~Exception() = default;
EConvertError::~EConvertError() = default;
EVariantError::~EVariantError() = default;
EOleError::~EOleError() = default;
EFormatError::~EFormatError() = default;
EInOutError::~EInOutError() = default;
EListError::~EListError() = default;

} // namespace kvtr
