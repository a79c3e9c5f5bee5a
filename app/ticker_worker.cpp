#include "app/ticker_worker.h"

namespace app {

void TickerWorker(int pauseMs, TickerMotion& motion) {
  const int pause = pauseMs < 0 ? TickerDefaultPauseMs : pauseMs;
  if (!motion.Sleep(TickerStartDelayMs)) return;
  motion.ProcessMessages();
  const int count = motion.LabelCount();
  if (count == 0) return;
  for (;;) {
    for (int i = 1; i <= count; ++i) {
      if (!motion.MoveTo(i, motion.Top(i) - 1)) return;
      // Gone above the strip: to the bottom of the stack, and the strip
      // rests before the others move on, so the next caption waits one
      // pixel below its place.
      if (motion.Top(i) == -motion.Height(1)) {
        const int height = motion.Height(i);
        if (!motion.MoveTo(i, count * height - height)) return;
        if (!motion.Sleep(pause)) return;
      }
      motion.ProcessMessages();
    }
    if (!motion.Sleep(TickerPassMs)) return;
  }
}

}  // namespace app
