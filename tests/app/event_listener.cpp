// What a screen reader hears from another process: listens to one process's
// focus and alert events out of context, as readers do, and asks each event's
// object what it is at once (AccessibleObjectFromEvent):
//   event_listener <process id> <out file>
// One line per event, texts in GBK, written as they come, each with the
// window class of the event's top-level window and its own, and the child id:
//   focus<TAB>top class<TAB>class<TAB>child<TAB>role<TAB>name
//   alert<TAB>top class<TAB>class<TAB>child<TAB>name<TAB>description
// and for the test's own marker event (kMarkEvent, the first of the
// applications' own event numbers), raised after a step: mark<TAB>child.
// Events are told in the order they were raised, so once a marker is told,
// everything raised before it is.
// The first line is "ready" once the hook is in place. Runs until its
// thread gets WM_QUIT. Exits 0, or 2 on a usage or COM error.
#include <windows.h>

#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <deque>
#include <string>

namespace {

// Not the import library's: see the toolkit's accessible_object.h.
constexpr GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::FILE* out = nullptr;

constexpr DWORD kMarkEvent = 0xA000;

std::string Gbk(BSTR text) {
  if (text == nullptr) return {};
  const int length = WideCharToMultiByte(936, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(length > 0 ? length : 1), '\0');
  WideCharToMultiByte(936, 0, text, -1, bytes.data(), length, nullptr, nullptr);
  bytes.resize(bytes.size() - 1);
  SysFreeString(text);
  // One event, one line: a box's message keeps its line breaks as "\n".
  std::string line;
  for (const char c : bytes) {
    if (c == '\r') continue;
    line += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return line;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, static_cast<int>(sizeof name));
  return name;
}

void Describe(DWORD event, HWND window, LONG object, LONG child) {
  if (event == kMarkEvent) {
    std::fprintf(out, "mark\t%ld\n", static_cast<long>(child));
    std::fflush(out);
    return;
  }
  const std::string where = ClassOf(GetAncestor(window, GA_ROOT)) + "\t" + ClassOf(window) + "\t" + std::to_string(child);
  IAccessible* accessible = nullptr;
  VARIANT which;
  VariantInit(&which);
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible,
                                       &which)) ||
      accessible == nullptr) {
    std::fprintf(out, "%s\t%s\tgone\n", event == EVENT_SYSTEM_ALERT ? "alert" : "focus", where.c_str());
    std::fflush(out);
    return;
  }
  BSTR name = nullptr;
  accessible->get_accName(which, &name);
  if (event == EVENT_SYSTEM_ALERT) {
    BSTR description = nullptr;
    accessible->get_accDescription(which, &description);
    std::fprintf(out, "alert\t%s\t%s\t%s\n", where.c_str(), Gbk(name).c_str(), Gbk(description).c_str());
  } else {
    VARIANT role;
    VariantInit(&role);
    accessible->get_accRole(which, &role);
    std::fprintf(out, "focus\t%s\t%ld\t%s\n", where.c_str(), role.vt == VT_I4 ? role.lVal : -1L,
                 Gbk(name).c_str());
  }
  std::fflush(out);
  VariantClear(&which);
  accessible->Release();
}

// Asking an object is a call into the other process, during which COM lets
// this thread's next events in: they wait their turn, as in a reader.
struct Event {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};
std::deque<Event> waiting;
bool describing = false;

void CALLBACK Heard(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
  waiting.push_back({event, window, object, child});
  if (describing) return;
  describing = true;
  while (!waiting.empty()) {
    const Event next = waiting.front();
    waiting.pop_front();
    Describe(next.event, next.window, next.object, next.child);
  }
  describing = false;
}

}  // namespace

int main() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count != 3) {
    std::fputs("usage: event_listener <process id> <out file>\n", stderr);
    return 2;
  }
  const auto process = static_cast<DWORD>(std::wcstoul(args[1], nullptr, 10));
  out = _wfopen(args[2], L"wb");
  LocalFree(args);
  if (out == nullptr || FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
  const HWINEVENTHOOK alerts =
      SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, Heard, process, 0, WINEVENT_OUTOFCONTEXT);
  const HWINEVENTHOOK focus =
      SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, Heard, process, 0, WINEVENT_OUTOFCONTEXT);
  const HWINEVENTHOOK marks =
      SetWinEventHook(kMarkEvent, kMarkEvent, nullptr, Heard, process, 0, WINEVENT_OUTOFCONTEXT);
  if (alerts == nullptr || focus == nullptr || marks == nullptr) return 2;
  std::fputs("ready\n", out);
  std::fflush(out);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  UnhookWinEvent(marks);
  UnhookWinEvent(focus);
  UnhookWinEvent(alerts);
  std::fclose(out);
  CoUninitialize();
  return 0;
}
