/*
 * Paints a combo box's closed field off screen. PaintCombo fills a memory bitmap with the
 * palette's gradient bands, the drop-down button where the style has one, the frame with rounded
 * corners and the field text, then copies the bitmap to the target. PaintComboNow runs the same
 * painting on the control's own device context. Item texts are asked of the control's previous
 * procedure in Unicode, through the property the skin stored, so the skin's ANSI procedure is
 * passed by.
 */
#include "skin/combo_painter.h"

#include <string>

#include "skin/down_triangle.h"
#include "skin/gdi_helpers.h"
#include "skin/palette.h"
#include "skin/skin_properties.h"
#include "toolkit/core/globals.h"
#include "toolkit/core/handles.h"

namespace skin {
namespace {

constexpr int kButtonWidth = 18;

bool HasDropDownButton(HWND window) {
  // The low two style bits hold the combo type; CBS_SIMPLE (1) keeps its list always open and gets
  // no button.
  const LONG type = GetWindowLongA(window, GWL_STYLE) & 3;
  return type == CBS_DROPDOWN || type == CBS_DROPDOWNLIST;
}

// The combo box's own procedure, asked in Unicode: through the skin's (ANSI)
// procedure an item's text would pass through the system's code page, which
// need not hold the class names.
LRESULT AskCombo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(reinterpret_cast<INT_PTR>(GetPropA(window, PreviousProcProperty)));
  // Without a stored procedure the control is not subclassed, and the message goes to it directly.
  return previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                             : SendMessageW(window, message, wParam, lParam);
}

// What the closed field shows: the edit child's text where there is one,
// else the selected item's.
std::wstring FieldText(HWND window) {
  if (HWND edit = FindWindowExA(window, nullptr, "Edit", nullptr)) {
    const int length = GetWindowTextLengthW(edit);
    // One character more for the terminator GetWindowTextW writes; the string is then cut to the
    // count it copied.
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  const LRESULT selected = AskCombo(window, CB_GETCURSEL, 0, 0);
  // With no selection (CB_ERR) the field shows no text.
  if (selected == CB_ERR) return {};
  const LRESULT length = AskCombo(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      AskCombo(window, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

void FrameField(HDC dc, int width, int height, COLORREF colour) {
  tk::BrushHandle brush(CreateSolidBrush(colour));
  const RECT all{0, 0, width, height};
  FrameRect(dc, &all, brush.get());
}

}  // namespace

void PaintCombo(HWND window, HDC target, const RECT& area) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // An empty or inverted area paints nothing.
  if (width <= 0 || height <= 0) return;
  tk::MemoryDc memory(CreateCompatibleDC(target));
  tk::BitmapHandle bitmap(CreateCompatibleBitmap(target, width, height));
  // If either GDI object cannot be made, the target is left untouched.
  if (!memory || !bitmap) return;
  tk::SelectedObject bitmapInDc(memory.get(), bitmap.get());
  HDC dc = memory.get();
  SetBkMode(dc, TRANSPARENT);
  const Palette palette = PaletteOf(window);

  // Example: height 21 gives middle 10, so the top band runs from y 0 to 10 and the bottom band
  // from 10 to 21.
  const int middle = height / 2;
  GradientRect(dc, 0, 0, width, middle, palette.back[0], palette.back[1], false);
  GradientRect(dc, 0, middle, width, height, palette.back[2], palette.back[3], false);

  RECT textArea{2, 2, width - 2, height - 2};
  if (HasDropDownButton(window)) {
    const int buttonLeft = width - kButtonWidth;
    GradientRect(dc, buttonLeft, 0, width, middle, palette.fill[0], palette.fill[1], false);
    GradientRect(dc, buttonLeft, middle, width, height, palette.fill[2], palette.fill[3], false);
    DrawDownTriangle(dc, RECT{buttonLeft, 2, width, height - 2}, palette.text);
    // Example: width 100 puts the button at x 82 to 100 and ends the text at 80, two pixels short
    // of it.
    textArea.right = width - kButtonWidth - 2;
  }

  // Frame and corners come after the bands so they draw over the bands' edges; the corners' outer
  // pixels take the form's button face colour.
  FrameField(dc, width, height, palette.frame);
  RoundCorners(dc, width, height, tk::ButtonFaceColour, palette.frame);

  const std::wstring text = FieldText(window);
  if (!text.empty()) {
    tk::SelectedObject fontInDc(dc, tk::PlainGdiFont);
    SetTextColor(dc, palette.text);
    // An "&" in an item is part of its text, not an accelerator mark.
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &textArea,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }

  // Only the area's size is used; its left and top do not move the copy.
  BitBlt(target, 0, 0, width, height, dc, 0, 0, SRCCOPY);
}

void PaintComboNow(HWND window) {
  tk::WindowDc dc(window);
  if (!dc) return;
  RECT client{};
  // The client rectangle starts at (0, 0), which matches where PaintCombo copies the bitmap.
  GetClientRect(window, &client);
  PaintCombo(window, dc.get(), client);
}

}  // namespace skin
