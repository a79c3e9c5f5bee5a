// Ex_Edit: measuring the text, placing, scrolling and drawing the caret.
#include <algorithm>

#include "toolkit/controls/ex_edit.h"
#include "toolkit/core/geometry.h"
#include "toolkit/core/text.h"
#include "toolkit/window/ex_window.h"
#include "toolkit/window/frame_primitives.h"

namespace tk {
namespace {

constexpr int kFormatFlags = StringFormatFlagsNoWrap | StringFormatFlagsMeasureTrailingSpaces;  // 6144

void AppendUnits(std::vector<WCHAR>& units, std::string_view bytes) {
  const WideText wide = ToWide(bytes);
  // Without the terminating zero; a byte the code page cannot show still
  // takes a place.
  if (wide.size() > 1) {
    units.insert(units.end(), wide.begin(), wide.end() - 1);
  } else {
    units.push_back(L'?');
  }
}

}  // namespace

const Ex_Edit::Displayed& Ex_Edit::Display() {
  const bool password = mode_ == EditPassword;
  Displayed& shown = displayed_;
  const std::string source = (password ? "1" : "0") + mask_ + '\0' + text_;
  if (!shown.starts.empty() && shown.source == source) return shown;
  shown.source = source;
  shown.units.clear();
  shown.starts.clear();
  // Converted one character at a time, so that every character of the text
  // knows where it begins on the screen.
  const WideText mask = ToWide(mask_);
  const size_t maskUnits = mask.empty() ? 0 : mask.size() - 1;
  for (size_t at = 0; at < text_.size(); at += CharacterSizeAt(text_, at)) {
    shown.starts.push_back(static_cast<int>(shown.units.size()));
    const std::string_view bytes = std::string_view(text_).substr(at, CharacterSizeAt(text_, at));
    if (password) {
      // One mask per byte: a two-byte character shows two.
      for (size_t b = 0; b < bytes.size(); ++b) {
        shown.units.insert(shown.units.end(), mask.begin(), mask.begin() + static_cast<std::ptrdiff_t>(maskUnits));
      }
    } else {
      AppendUnits(shown.units, bytes);
    }
  }
  shown.starts.push_back(static_cast<int>(shown.units.size()));
  return shown;
}

void Ex_Edit::PrepareFormat() {
  format_.SetFlags(kFormatFlags);
  format_.SetAlign(StringAlignmentNear);
  format_.SetTrimming(StringTrimmingNone);
  format_.SetHotkeyPrefix(HotkeyPrefixNone);
}

std::optional<RectF> Ex_Edit::MeasureRange(PaintContext& at, int start, int length) {
  GpGraphics* g = at.Graphics();
  const Displayed& shown = Display();
  const int count = static_cast<int>(shown.starts.size()) - 1;
  // GDI+ on some systems reports an empty region instead of an error for a
  // range outside the text: it is refused here the same way everywhere.
  if (g == nullptr || start < 0 || length < 0 || start + length > count || shown.units.empty()) return std::nullopt;
  PrepareFormat();
  const int first = shown.starts[static_cast<size_t>(start)];
  const CharacterRange range(first, shown.starts[static_cast<size_t>(start + length)] - first);
  if (GdipSetStringFormatMeasurableCharacterRanges(format_.Handle(), 1, &range) != Ok) return std::nullopt;
  RegionPtr region;
  GdipCreateRegion(Out(region));
  if (!region) return std::nullopt;
  GpRegion* regions[] = {region.get()};
  if (GdipMeasureCharacterRanges(g, shown.units.data(), static_cast<INT>(shown.units.size()), font_.get(),
                                 textBounds_, format_.Handle(), 1, regions) != Ok) {
    return std::nullopt;
  }
  RectF bounds;
  if (GdipGetRegionBounds(region.get(), g, &bounds) != Ok) return std::nullopt;
  return bounds;
}

void Ex_Edit::MeasureText(PaintContext& at) {
  wideCount_ = WideCount(text_);
  GpGraphics* g = at.Graphics();
  const Displayed& shown = Display();
  if (!shown.units.empty()) {
    if (g != nullptr) {
      PrepareFormat();
      const RectF unlimited(0, 0, 0, 0);
      RectF bounds;
      if (GdipMeasureString(g, shown.units.data(), static_cast<INT>(shown.units.size()), font_.get(), &unlimited,
                            format_.Handle(), &bounds, nullptr, nullptr) == Ok) {
        textBounds_ = bounds;
      }
    }
    lineHeight_ = textBounds_.Height;
  } else {
    REAL height = 0;
    if (g != nullptr) GdipGetFontHeight(font_.get(), g, &height);
    lineHeight_ = height;
    textBounds_ = RectF(0, 0, 0, height);
    caretX_ = textRect_.X;
  }
  caretY_ = textRect_.Y + (textRect_.Height - lineHeight_ + 1) / 2;
}

bool Ex_Edit::SelectionRect(PaintContext& at, RectF* rect) {
  const std::optional<RectF> bounds =
      MeasureRange(at, std::min(selAnchor_, caretIndex_), std::abs(selAnchor_ - caretIndex_));
  if (!bounds) return false;
  if (rect != nullptr) *rect = RectF(textRect_.X + bounds->X + scrollX_, caretY_ - 2, bounds->Width, lineHeight_ + 3);
  return true;
}

void Ex_Edit::DrawCaret(PaintContext& at, bool show) {
  // Only a focused box shows its caret; hiding is always allowed.
  if (caretEnabled_ != 1 || (show && HasFocus() == 0)) return;
  WindowEntry* window = at.Window();
  if (window == nullptr || window->owner == nullptr || window->owner->Redrawing() != 0) return;
  const int x = Trunc(caretX_);
  const int y = Trunc(caretY_);
  const int height = Trunc(lineHeight_);
  if (!window->Layered()) {
    HDC dc = window->windowDc.get();
    if (dc == nullptr) return;
    if (show) {
      SelectedObject pen(dc, GetStockObject(BLACK_PEN));
      MoveToEx(dc, x, y, nullptr);
      LineTo(dc, x, y + height);
    } else {
      BitBlt(dc, x, y, 1, height + 1, window->backBuffer.Dc(), x, y, SRCCOPY);
    }
    return;
  }
  if (show) {
    GdipDrawLine(window->present.Graphics(), caretPen_.get(), caretX_, caretY_, caretX_, caretY_ + lineHeight_ - 2);
    GdipFlush(window->present.Graphics(), FlushIntentionSync);
  } else {
    BitBlt(window->present.Dc(), x, y, 1, height + 1, window->backBuffer.Dc(), x, y, SRCCOPY);
  }
  const SIZE size = window->owner->Size();
  PushLayered(window->handle, window->present.Dc(), size.cx, size.cy);
  at.Refresh();
}

float Ex_Edit::ScrollLimit() const { return std::min(0.0f, textRect_.Width - textBounds_.Width); }

void Ex_Edit::ScrollToCaret() {
  if (!(textBounds_.Width > textRect_.Width)) return;
  const float right = textRect_.X + textRect_.Width;
  if (caretX_ - right > 1e-7f) {
    scrollX_ = std::max(scrollX_ - (caretX_ - right), ScrollLimit());
  } else if (caretX_ < textRect_.X) {
    scrollX_ = std::min(scrollX_ + (textRect_.X - caretX_), 0.0f);
  }
}

int Ex_Edit::PlaceCaretBefore(PaintContext& at, int index) {
  if (text_.empty()) {
    scrollX_ = 0;
    DrawCaret(at, false);
    ScrollToCaret();
    caretX_ = textRect_.X;
    DrawCaret(at, true);
    return 1;
  }
  const std::optional<RectF> bounds = MeasureRange(at, index, 1);
  if (!bounds) return 0;
  DrawCaret(at, false);
  // With the caret where it was: the scroll catches up one placement later.
  ScrollToCaret();
  caretX_ = textRect_.X + bounds->X + scrollX_;
  DrawCaret(at, true);
  return 1;
}

int Ex_Edit::PlaceCaretAfter(PaintContext& at, int index) {
  const std::optional<RectF> bounds = MeasureRange(at, index - 1, 1);
  if (!bounds) return 0;
  DrawCaret(at, false);
  ScrollToCaret();
  caretX_ = textRect_.X + bounds->X + bounds->Width + scrollX_;
  DrawCaret(at, true);
  return 1;
}

int Ex_Edit::PlaceCaretAt(PaintContext& at, int index) {
  const int n = CharacterCount(text_);
  // After the last character there is no character to stand before.
  return index == n && n != 0 ? PlaceCaretAfter(at, index) : PlaceCaretBefore(at, index);
}

int Ex_Edit::CaretFromCursor(PaintContext& at, int mouseX) {
  if (text_.empty()) {
    caretX_ = textRect_.X;
    return 0;
  }
  const float x = static_cast<float>(mouseX) - scrollX_;
  const int n = CharacterCount(text_);
  // A first guess from the average character width (at least one pixel).
  const float average = std::max(1.0f, static_cast<float>(Trunc(textBounds_.Width / static_cast<float>(n))));
  int i = Trunc((x - textRect_.X) / average);
  if (i >= n) i -= wideCount_;

  // Then character by character towards x. A turn means that x lies in a
  // gap between two characters: the walk ends there instead of swinging.
  std::optional<RectF> last;
  int lastIndex = -1;
  int direction = 0;
  for (int steps = 0; steps <= n + 1 && i >= 0 && i <= n; ++steps) {
    const std::optional<RectF> bounds = MeasureRange(at, i, 1);
    if (!bounds) break;
    last = bounds;
    lastIndex = i;
    const float left = bounds->X + textRect_.X;
    const int step = left > x ? -1 : left + bounds->Width < x ? 1 : 0;
    if (step == 0 || step == -direction) break;
    direction = step;
    i += step;
  }

  if (i < 0) {
    i = 0;
  } else if (i < n && last && lastIndex == i && last->X + textRect_.X + last->Width / 2 < x) {
    ++i;  // the right half of character i
  }
  if (i >= n) {
    PlaceCaretAfter(at, n);
    return n;
  }
  PlaceCaretBefore(at, i);
  // A caret that came to stand in the hidden part steps back into view.
  const float right = textRect_.X + textRect_.Width;
  if (caretX_ >= textRect_.X && caretX_ > right) {
    --i;
  } else if (caretX_ < textRect_.X) {
    ++i;
  }
  i = std::clamp(i, 0, n);
  PlaceCaretAt(at, i);
  return i;
}

}  // namespace tk
