#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "runtime/system/backoff.h"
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

// When an icon that the shell refused is asked for again: after a second,
// then twice as long each time, up to a minute, for as long as it is
// refused. A busy shell (at logon) refuses for a while, asking again at once
// would only keep it busy, and the icon is the user's only handle on the
// program.
inline constexpr BackoffPlan TrayRetryPlan{1000, 1, 64000, std::nullopt};

} // namespace rt
