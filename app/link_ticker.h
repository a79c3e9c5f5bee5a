#pragma once
// The link strip at the bottom left of the main window: one clone of the
// form's transparent label per link, stacked inside that label, which serves
// as a 245 x 14 viewport, scrolled by a worker thread (app/ticker_worker.h).
// A press on a caption opens its link.
//
// Threads. The worker moves the clones with SetWindowPos, a synchronous call
// into the form's thread. So the form's thread must never wait for the
// worker without answering those calls: TickerThread::Stop signals the
// worker (its pauses wait on that signal and end at once) and, while it
// waits for the worker to end, keeps answering the calls sent to this
// thread. The worker holds only the clones' window handles and a share of
// its own state, never the form's objects: after a bounded wait it is left
// to end on its own and can touch nothing that is freed. A clone window that
// has gone also ends the worker, so it never moves a destroyed label.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/handles.h"

namespace form {
class Control;
}

namespace app {

// The link texts, each "caption,url" or "caption,url,tooltip".
using LinkTexts = std::vector<std::string>;
// One cloned label per link text; null where a clone could not be made.
using TickerLabelList = std::vector<form::Control*>;

// Fills list with the eight built-in link texts.
void FillLinkList(LinkTexts& list);

// The ticker's worker thread.
class TickerThread {
 public:
  TickerThread() = default;
  ~TickerThread();  // stops the worker
  TickerThread(const TickerThread&) = delete;
  TickerThread& operator=(const TickerThread&) = delete;

  // Starts the worker over these label windows; false when one is running
  // or no thread could be made.
  bool Start(std::vector<HWND> labels, int pauseMs);
  // Call on the form's thread. Tells the worker to stop and waits up to
  // boundMs for it while answering the calls it sends here; then lets it go.
  // True when the worker has ended (or none was running).
  bool Stop(DWORD boundMs = 5000);
  bool Running() const { return thread_ != nullptr; }
  HANDLE Handle() const { return thread_.get(); }

  struct Shared;  // what the worker holds a share of

 private:
  tk::KernelHandle thread_;
  std::shared_ptr<Shared> shared_;
};

// Clears the viewport's caption, makes one clone of it per link (caption =
// the first field, tag = the whole text, stacked 14 pixels apart from the
// top of the viewport, as wide as it), and starts the worker with the pause.
// With tooltipFlag 1 each clone gets a tooltip with the third field (else
// the link); tooltipOption 1 shows it as a balloon.
void StartTicker(const LinkTexts& links, form::Control& viewport, TickerLabelList& labels, TickerThread& thread,
                 int pauseMs, int tooltipFlag = 0, int tooltipOption = 0);

// The form's press routine of the viewport and its clones: opens the
// second field of the pressed label's tag with the shell's "open" action.
void OnTickerLabelPressed(form::Control& source);

// A caption's link: the second field of its tag; empty when it has none.
std::string TickerLinkOf(form::Control& caption);

}  // namespace app
