#pragma once

// The Windows user-interface values the error report uses, spelled out so that the portable
// binding needs no system header.

#include <cstdint>

namespace quillfold::host::windows {

inline constexpr std::int32_t gwlStyle = -16;               // GWL_STYLE
inline constexpr std::uint32_t wsChild = 0x40000000;        // WS_CHILD
inline constexpr std::uint32_t gaRoot = 2;                  // GA_ROOT
inline constexpr std::uint32_t mbYesNoIconWarning = 0x34;   // MB_YESNO (0x04) | MB_ICONWARNING (0x30)
inline constexpr std::int32_t idYes = 6;                    // IDYES
inline constexpr std::uint32_t wmClose = 0x0010;            // WM_CLOSE

}  // namespace quillfold::host::windows
