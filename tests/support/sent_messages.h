#pragma once
// A recorder of the messages sent to the test thread's windows.
#include <windows.h>

#include <functional>
#include <vector>

namespace tvtest {

// Records the messages sent to this thread's windows (WH_CALLWNDPROC) that
// the filter keeps, one recorder at a time.
class SentMessages {
 public:
  using Filter = std::function<bool(const CWPSTRUCT&)>;
  explicit SentMessages(Filter keep) : keep_(std::move(keep)) {
    Current() = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &SentMessages::Hook, nullptr, GetCurrentThreadId());
  }
  ~SentMessages() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    Current() = nullptr;
  }
  SentMessages(const SentMessages&) = delete;
  SentMessages& operator=(const SentMessages&) = delete;

  bool Installed() const { return hook_ != nullptr; }
  const std::vector<CWPSTRUCT>& Messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  static SentMessages*& Current() {
    static SentMessages* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && Current() != nullptr) {
      const auto& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
      if (Current()->keep_(sent)) Current()->messages_.push_back(sent);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  Filter keep_;
  HHOOK hook_ = nullptr;
  std::vector<CWPSTRUCT> messages_;
};

}  // namespace tvtest
