#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "runtime/system/messages.h"

namespace rt {

// The identifier of every window's icon.
inline constexpr unsigned TrayIconId = 100;

// The tray event code for the message that the notification area sends in
// the low word of its callback's lParam: 1 left release, 2 left double-click
// or a keyboard selection of the icon, 3 right release or context menu.
std::optional<int> TrayEventCode(unsigned mouseMessage);

// How many bytes of a code-page-936 tooltip fit the 128-byte field: at most
// 127, never splitting a double-byte character.
std::size_t TooltipLength(std::string_view tooltip);

} // namespace rt
