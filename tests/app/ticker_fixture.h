#pragma once
// The main form skinned the way the main window sets it up (skin, contact
// link, link list, ticker), with its worker running; and a stand-in web
// browser registered for the link schemes while a test lives.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/contact_link.h"
#include "app/link_ticker.h"
#include "main_form_fixture.h"
#include "tests/support/classes_value.h"
#include "tests/support/toolkit_env.h"
#include "toolkit/window/ex_window.h"

namespace tvtest {

// What the main window's created routine makes for the strip and the link.
struct TickerWindow {
  form::Form form;
  tk::Ex_Window window;
  tk::Ex_LinkLabel contact;
  app::LinkTexts links;
  app::TickerLabelList labels;
  app::TickerThread thread;
  std::vector<int> startTops;  // the clones' tops right when StartTicker returned

  form::Control& Viewport() const { return *form.FindControl(app::main_form::TickerViewport); }
};

inline TickerWindow*& Current() {
  static TickerWindow* current = nullptr;
  return current;
}

inline void SetUpMainWindow() {
  TickerWindow& w = *Current();
  w.window.Create(w.form.Handle(), {.skin = data::MainSkinJpeg(),
                                    .captionButtons = 4 | 16,
                                    .stretchSkin = 1,
                                    .cornerRadius = 0,
                                    .fixedSize = 1});
  app::CreateContactLink(w.contact, w.form.Handle(), *w.form.FindControl(app::main_form::ContactLabel));
  app::FillLinkList(w.links);
  app::StartTicker(w.links, w.Viewport(), w.labels, w.thread, 2000);
  // The worker's moves wait for this thread, which has not let them in yet.
  for (form::Control* label : w.labels) w.startTops.push_back(label != nullptr ? label->Top() : -1000);
}

// Loads it, shown without activation, and waits for the first frame.
inline std::unique_ptr<TickerWindow> OpenTickerWindow() {
  auto w = std::make_unique<TickerWindow>();
  Current() = w.get();
  ParkPointer();
  if (!LoadMainForm(w->form, SW_SHOWNOACTIVATE, SetUpMainWindow, app::OnTickerLabelPressed)) return nullptr;
  WaitUntil([&] { return w->window.Redrawing() == 0; });
  w->contact.Redraw();
  PumpFor(100);
  return w;
}

// The arguments the stand-in browser was started with, one list per start.
class BrowserRecord {
 public:
  BrowserRecord()
      : path_(std::filesystem::temp_directory_path() / ("tv-browser-" + std::to_string(GetCurrentProcessId()))),
        command_("\"" TV_FAKE_BROWSER "\" \"%1\""),
        http_("http\\shell\\open\\command", command_),
        https_("https\\shell\\open\\command", command_),
        xmpp_("xmpp\\shell\\open\\command", command_) {
    std::filesystem::remove(path_);
    SetEnvironmentVariableA("TV_FAKE_BROWSER_RECORD", path_.string().c_str());
  }
  ~BrowserRecord() {
    SetEnvironmentVariableA("TV_FAKE_BROWSER_RECORD", nullptr);
    std::filesystem::remove(path_);
  }
  BrowserRecord(const BrowserRecord&) = delete;
  BrowserRecord& operator=(const BrowserRecord&) = delete;

  std::vector<std::vector<std::string>> Starts() const {
    std::vector<std::vector<std::string>> starts;
    std::ifstream in(path_);
    std::vector<std::string> arguments;
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) {
        starts.push_back(std::move(arguments));
        arguments.clear();
      } else {
        arguments.push_back(line);
      }
    }
    return starts;
  }
  // Waits (dispatching messages) for the next start; its arguments, or
  // nothing after the time is up.
  std::vector<std::string> Next(size_t seen, DWORD timeoutMs = 15000) const {
    std::vector<std::vector<std::string>> starts;
    WaitUntil([&] { return (starts = Starts()).size() > seen; }, timeoutMs);
    return starts.size() > seen ? starts[seen] : std::vector<std::string>{};
  }

 private:
  std::filesystem::path path_;
  std::string command_;
  ClassesValue http_, https_, xmpp_;
};

// The second field of a link text.
inline std::string UrlOf(const std::string& link) {
  const size_t comma = link.find(',');
  return comma == std::string::npos ? std::string() : link.substr(comma + 1);
}

}  // namespace tvtest
