#pragma once
// The link strip's scrolling, as its worker thread runs it: every pass moves
// each caption up by one pixel; a caption that has left the strip at the top
// goes to the bottom of the stack and the strip rests for the pause. Runs
// until the labels' side asks it to stop.
namespace app {

// What the worker does to the world, through seams a test can record.
// Labels are numbered from 1; positions are relative to the strip.
class TickerMotion {
 public:
  virtual ~TickerMotion() = default;
  virtual int LabelCount() const = 0;
  virtual int Top(int label) const = 0;
  virtual int Height(int label) const = 0;
  // Moves the label's top edge; false when the worker must stop (nothing moved).
  virtual bool MoveTo(int label, int top) = 0;
  // False when the worker must stop, also during the wait.
  virtual bool Sleep(int milliseconds) = 0;
  // Runs what is pending in the worker thread's own message queue.
  virtual void ProcessMessages() = 0;
};

inline constexpr int TickerStartDelayMs = 100;
inline constexpr int TickerPassMs = 50;
inline constexpr int TickerDefaultPauseMs = 1000;  // stands for a negative pause

// Returns when the motion asks it to stop, or at once without labels.
void TickerWorker(int pauseMs, TickerMotion& motion);

}  // namespace app
