/*
 * The log is a plain vector of (who, what, arg) rows, appended in call order. Matches walks it
 * against an expected table, where an empty arg acts as a wildcard. CurrentLog keeps a pointer to
 * one log in a single static slot, and recorders reach that log through Get. Each CurrentLog
 * restores the log that was current before it, so nested ones must end in reverse order.
 */
#pragma once
// Records what windows, controls and event routines receive, in order, and
// compares the record with an expected table. On a mismatch both columns are
// printed side by side with message names.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pump.h"

namespace tvtest {

// Codes without a case come out as "msg" followed by the decimal value, so 1025 gives "msg 1025".
// The 32-byte buffer is large enough for any UINT.
inline std::string MessageName(UINT message) {
  switch (message) {
    case WM_CREATE: return "WM_CREATE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_SHOWWINDOW: return "WM_SHOWWINDOW";
    case WM_WINDOWPOSCHANGING: return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED: return "WM_WINDOWPOSCHANGED";
    case WM_PRINTCLIENT: return "WM_PRINTCLIENT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_PAINT: return "WM_PAINT";
    case WM_TIMER: return "WM_TIMER";
    case WM_KEYDOWN: return "WM_KEYDOWN";
    case WM_KEYUP: return "WM_KEYUP";
    case WM_CHAR: return "WM_CHAR";
    case WM_SYSKEYDOWN: return "WM_SYSKEYDOWN";
    case WM_MOUSEMOVE: return "WM_MOUSEMOVE";
    case WM_LBUTTONDOWN: return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP: return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK: return "WM_LBUTTONDBLCLK";
    case WM_RBUTTONDOWN: return "WM_RBUTTONDOWN";
    case WM_RBUTTONUP: return "WM_RBUTTONUP";
    case WM_MOUSEWHEEL: return "WM_MOUSEWHEEL";
    case WM_NCLBUTTONDOWN: return "WM_NCLBUTTONDOWN";
    case WM_SYSCOMMAND: return "WM_SYSCOMMAND";
    case WM_SIZE: return "WM_SIZE";
    case 444660: return "MSG_CLICKED";
    case 444662: return "MSG_HIDDEN";
    case 444663: return "MSG_SHOWN";
    default: {
      char text[32];
      std::snprintf(text, sizeof(text), "msg %u", message);
      return text;
    }
  }
}

struct LoggedEvent {
  std::string who;   // "ctl 2", "OnClick", "window"
  std::string what;  // a message name or the routine's subject
  long long arg = 0;
};

// arg left empty matches any value.
struct Expected {
  std::string who;
  std::string what;
  std::optional<long long> arg = std::nullopt;
};

class MessageLog {
 public:
  void Add(std::string who, std::string what, long long arg = 0) {
    events_.push_back({std::move(who), std::move(what), arg});
  }
  // Converting the message to its name here means logged messages and expected rows are compared
  // as plain strings.
  void Add(std::string who, UINT message, long long arg) { Add(std::move(who), MessageName(message), arg); }
  void Clear() { events_.clear(); }
  const std::vector<LoggedEvent>& Events() const { return events_; }

  ::testing::AssertionResult Matches(const std::vector<Expected>& expected) const {
    // The lengths must agree before any row is compared, so a missing or extra event fails the
    // match even when the shared rows agree.
    bool same = expected.size() == events_.size();
    for (size_t i = 0; same && i < expected.size(); ++i) same = Equal(expected[i], events_[i]);
    if (same) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << "message sequence differs\n" << Row("", "expected", "actual");
    // The table runs to the longer list and fills the absent side with "-". With 2 expected and 3
    // actual, rows 0 and 1 are compared, and row 2 shows "-" against the actual event and is
    // starred.
    for (size_t i = 0; i < std::max(expected.size(), events_.size()); ++i) {
      const std::string want = i < expected.size() ? Text(expected[i]) : "-";
      const std::string got = i < events_.size() ? Text(events_[i]) : "-";
      const bool ok = i < expected.size() && i < events_.size() && Equal(expected[i], events_[i]);
      failure << Row(std::string(ok ? " " : "*") + std::to_string(i), want, got);
    }
    return failure;
  }

 private:
  static bool Equal(const Expected& e, const LoggedEvent& a) {
    // An expected row without an arg accepts any logged arg. The who and what fields must always
    // match exactly.
    return e.who == a.who && e.what == a.what && (!e.arg || *e.arg == a.arg);
  }
  static std::string Text(const Expected& e) {
    std::ostringstream text;
    text << e.who << ' ' << e.what << ' ';
    if (e.arg) {
      text << *e.arg;
    } else {
      text << '*';
    }
    return text.str();
  }
  static std::string Text(const LoggedEvent& a) {
    std::ostringstream text;
    text << a.who << ' ' << a.what << ' ' << a.arg;
    return text.str();
  }
  static std::string Row(const std::string& n, const std::string& left, const std::string& right) {
    char line[160];
    // The left column is padded to 34 characters. A row longer than 159 characters is cut off.
    std::snprintf(line, sizeof(line), "%4s  %-34s %s\n", n.c_str(), left.c_str(), right.c_str());
    return line;
  }

  std::vector<LoggedEvent> events_;
};

// The log of the running test: its fixture owns it and makes it current for
// the test's lifetime, so that recorders which are plain routines reach it
// through Get(). What is recorded outside a test goes nowhere.
class CurrentLog {
 public:
  // The constructor saves whatever log was current so that the destructor can put it back.
  explicit CurrentLog(MessageLog& log) : previous_(Slot()) { Slot() = &log; }
  ~CurrentLog() { Slot() = previous_; }
  CurrentLog(const CurrentLog&) = delete;
  CurrentLog& operator=(const CurrentLog&) = delete;

  static MessageLog& Get() {
    if (MessageLog* log = Slot()) return *log;
    // Each call clears this fallback log, so it only ever holds what was added since the last Get.
    static MessageLog nowhere;
    nowhere.Clear();
    return nowhere;
  }

 private:
  // The function-local static gives one slot, shared by every file that includes this inline
  // header.
  static MessageLog*& Slot() {
    static MessageLog* current = nullptr;
    return current;
  }
  MessageLog* previous_;
};

}  // namespace tvtest
