// The thread's filter of queued input, there while the thread has skinned
// windows: a message hook that sees every message any loop of the thread
// takes from the queue, the modal loops of boxes and dialogs among them.
//  - Input queued for a window inside a skinned window that takes no input
//    now (input_gate.h) is dropped: keys pressed or a click made just
//    before a box came up would otherwise be dispatched by the box's loop
//    to the window the box holds, real child windows (the drop-down) too.
//  - Tab and Shift+Tab pressed in a real child window go to the skinned
//    window, which moves the focus on.
#include <algorithm>
#include <vector>

#include "toolkit/window/input_gate.h"
#include "toolkit/window/input_routing.h"
#include "toolkit/window/window_list.h"

namespace tk {
namespace {

struct Filter {
  HHOOK hook = nullptr;
  std::vector<HWND> windows;  // the skinned windows it serves
};
thread_local Filter filter;

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

LRESULT CALLBACK FilterQueuedInput(int code, WPARAM removal, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code == HC_ACTION && removal == PM_REMOVE && message != nullptr && message->hwnd != nullptr &&
      IsInput(message->message)) {
    const HWND root = GetAncestor(message->hwnd, GA_ROOT);
    if (root != nullptr && FindWindowIndex(root) > 0) {
      if (!TakesInput(message->hwnd)) {
        message->message = WM_NULL;
      } else if ((message->message == WM_KEYDOWN || message->message == WM_KEYUP) && message->wParam == VK_TAB) {
        message->hwnd = root;
      }
    }
  }
  return CallNextHookEx(nullptr, code, removal, lParam);
}

}  // namespace

void EnrolQueuedInputFilter(HWND window) {
  if (std::find(filter.windows.begin(), filter.windows.end(), window) != filter.windows.end()) return;
  filter.windows.push_back(window);
  if (filter.hook == nullptr) {
    filter.hook = SetWindowsHookExA(WH_GETMESSAGE, &FilterQueuedInput, nullptr, GetCurrentThreadId());
  }
}

void LeaveQueuedInputFilter(HWND window) {
  const auto found = std::find(filter.windows.begin(), filter.windows.end(), window);
  if (found == filter.windows.end()) return;
  filter.windows.erase(found);
  if (!filter.windows.empty() || filter.hook == nullptr) return;
  UnhookWindowsHookEx(filter.hook);
  filter.hook = nullptr;
}

}  // namespace tk
