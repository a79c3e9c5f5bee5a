#pragma once
#include <optional>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

// SetTimer with the given interval, or DefaultTimerInterval (80 ms) without one.
UINT_PTR StartTimer(HWND window, UINT_PTR timerId, std::optional<UINT> interval = std::nullopt);

}  // namespace tk
