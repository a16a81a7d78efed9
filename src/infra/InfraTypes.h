#pragma once
// Enumerations shared by the settings readers, the code converter and the language controller.

#include <cstdint>

namespace kvtr {

/// How texts are converted between Simplified Chinese (GB, 936) and Traditional Chinese (Big5, 950),
/// and which font character set the interface uses.
enum TConvertMode : std::uint8_t {
    cmNone = 0,     ///< texts unchanged, GB charset
    cmBig5ToGB = 1, ///< Big5 texts to GB, GB charset
    cmGBToBig5 = 2, ///< GB texts to Big5, Big5 charset
    cmBig5Font = 3, ///< texts unchanged, Big5 charset
    cmGBFont = 4,   ///< texts unchanged, GB charset
};

/// Which side's settings (client or server installation) a component reads.
enum TDesignType : std::uint8_t {
    dtClient,
    dtServer,
};

} // namespace kvtr
