/*
 * Starts a callback-free window timer, so each tick reaches the window as WM_TIMER.
 */
#include "toolkit/core/timer.h"

#include "toolkit/core/globals.h"

namespace tk {

UINT_PTR StartTimer(HWND window, UINT_PTR timerId, std::optional<UINT> interval) {
  return SetTimer(window, timerId, interval.value_or(static_cast<UINT>(DefaultTimerInterval)), nullptr);
}

}  // namespace tk
