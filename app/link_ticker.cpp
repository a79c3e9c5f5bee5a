/*
 * Builds the scrolling link strip. Each link text holds comma-separated fields (caption, link,
 * optional tooltip) and is kept whole in the Tag of a cloned label. StartTicker clones the
 * viewport label once per link, stacks the clones one viewport height apart inside it, and hands
 * their windows to the ticker thread with the pause. TickerLinkOf splits the Tag again to get the
 * link, and pressing a caption opens that link through the shell.
 */
#include "app/link_ticker.h"

#include <commctrl.h>
#include <shellapi.h>

#include <string_view>

#include "data/links/builtin_links.h"
#include "form/control.h"
#include "form/form.h"
#include "toolkit/core/text.h"

namespace app {
namespace {

constexpr int kCaptionHeight = 14;

// Every comma separates two fields.
std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t comma = text.find(',', from);
    fields.emplace_back(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    if (comma == std::string_view::npos) return fields;
    from = comma + 1;
  }
}

// A tooltip window of its own for the clone, owned (and destroyed) by the form.
void AttachTooltip(form::Control& clone, const std::string& text, int option) {
  const HWND owner = clone.Owner().Handle();
  // An option of 1 makes a balloon tip; any other value makes a plain one.
  const DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | (option == 1 ? TTS_BALLOON : 0);
  const HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (tip == nullptr) return;
  // In Unicode: the tip reads right on any language setting.
  std::wstring buffer = tk::ToWideString(text);
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // TTF_IDISHWND makes uId the clone's window, and TTF_SUBCLASS lets the tooltip watch that
  // window's mouse messages itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(clone.Handle());
  tool.lpszText = buffer.data();
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

void FillLinkList(LinkTexts& list) {
  list.assign(data::TickerLinkTexts().begin(), data::TickerLinkTexts().end());
}

void StartTicker(const LinkTexts& links, form::Control& viewport, TickerLabelList& labels, TickerThread& thread,
                 int pauseMs, int tooltipFlag, int tooltipOption) {
  // One slot per link, left null where cloning fails, so label indexes stay aligned with link
  // indexes.
  labels.assign(links.size(), nullptr);
  viewport.Text("");
  const form::Geometry view = viewport.Bounds();
  std::vector<HWND> windows;
  for (size_t i = 0; i < links.size(); ++i) {
    const std::vector<std::string> fields = SplitFields(links[i]);
    form::Control* clone = viewport.Owner().CloneLabel(viewport);
    labels[i] = clone;
    if (clone == nullptr) continue;
    clone->Tag(links[i]);
    clone->Parent(&viewport);
    if (tooltipFlag == 1) {
      // The tooltip shows the third field, else the second, else nothing; "A,B" shows B and
      // "A,B,C" shows C.
      AttachTooltip(*clone, fields.size() > 2 ? fields[2] : fields.size() > 1 ? fields[1] : std::string(),
                    tooltipOption);
    }
    // Clone i starts at y = i × viewport height, so only the first starts in view. With a height
    // of 20, the third sits at y 40; each clone is 14 pixels tall.
    clone->Move(0, view.height * static_cast<int>(i), view.width, kCaptionHeight);
    clone->Text(fields[0]);
    clone->Visible(true);
    windows.push_back(clone->Handle());
  }
  // Only windows that were cloned successfully reach the thread, in link order.
  thread.Start(std::move(windows), pauseMs);
}

// The second field, or empty when the Tag has no comma.
std::string TickerLinkOf(form::Control& caption) {
  const std::vector<std::string> fields = SplitFields(caption.Tag());
  return fields.size() >= 2 ? fields[1] : std::string();
}

void OnTickerLabelPressed(form::Control& source) {
  const std::string link = TickerLinkOf(source);
  // Pressing a caption that has no link does nothing.
  if (link.empty()) return;
  // A link that cannot be opened fails silently.
  ShellExecuteA(nullptr, "open", link.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace app
