#pragma once
// Ex_Edit: a single-line text box drawn by the toolkit. It keeps its own
// text (ANSI double-byte, see edit_text.h), caret, selection and
// horizontal scroll, measures characters with GDI+ to place the caret,
// blinks the caret with its control timer, and handles typing, the keys the
// window forwards (Home, End, Left, Right, Delete, Ctrl+A/C/V/X) and the
// clipboard itself.
//
// The caret is drawn straight onto what the window shows (its window DC, or
// the presentation surface of a layered window) and never into the back
// buffer, so hiding it is a copy of one pixel column from the back buffer.
// Any paint of the control that reaches the screen wipes it; a focused box
// draws it again at once.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/controls/control_font.h"
#include "toolkit/controls/edit_text.h"
#include "toolkit/controls/ex_control.h"
#include "toolkit/core/string_format.h"

namespace tk {

// Called on every paint of an edit box, after its background and frame and
// before its text, with the box's window index and position.
using EditPaintHook = void (*)(int windowIndex, int position);

// Optional arguments of Ex_Edit::Create; members left alone are "not given".
struct EditOptions {
  std::optional<int> mode = {};           // EditMode; normal
  std::optional<std::string> mask = {};   // shown for every byte in password mode; "*"
  std::optional<ARGB> textColour = {};    // black, alpha 230
  std::optional<ARGB> backColour = {};    // white, alpha 160; 0 = none
  FontOptions font = {};                  // none given: the toolkit's default font
  std::optional<ARGB> frameStyle = {};    // 1 sunken; 0 none; 1-4 or an ARGB pen colour
  std::optional<int> visible = {};
};

class Ex_Edit : public Ex_Control {
 public:
  ~Ex_Edit() override;

  // ---- Own operations, in the order of the kind's operation table -------
  // The table's internal steps (Paint to EnforceMaxLength) are private below.
  using Ex_Control::OnEvent;
  LRESULT OnEvent(PaintContext& at, UINT message, WPARAM wParam, LPARAM lParam) override;
  AccessibleText DescribeKind() const override;
  int Create(HWND parent, std::string_view text, int left, int top, int width, int height,
             const EditOptions& options = {});  // -> Id
  const std::string& Text(std::optional<std::string_view> text = std::nullopt);
  void SetTextColour(ARGB colour);
  int Mode(std::optional<int> mode = std::nullopt);
  // Setting does not cut the current text.
  int MaxLength(std::optional<int> bytes = std::nullopt);
  std::string SelectedText() const;
  void SetPaintHook(EditPaintHook hook);
  // The text the box stands for, in Unicode, where its own (GBK) text shows
  // only what GBK can spell of it (a path in any script): screen readers
  // read it, and copying the whole text puts it on the clipboard. Set right
  // after the text; a new text ends it.
  void StandsFor(std::wstring text);

  // ---- State ---------------------------------------------------------------
  int CaretIndex() const { return caretIndex_; }
  int SelectionAnchor() const { return selAnchor_; }
  float CaretX() const { return caretX_; }
  float CaretY() const { return caretY_; }
  float LineHeight() const { return lineHeight_; }
  float ScrollX() const { return scrollX_; }
  RectF TextRect() const { return textRect_; }
  RectF TextBounds() const { return textBounds_; }
  const ControlFont& Font() const { return font_; }

 private:
  // ---- The kind's internal steps, in table order -------------------------
  // Those that draw take the control's paint context (window, position,
  // present) and stop when the control or its window goes away meanwhile.
  void Paint(PaintContext& at);
  // The character index under window x (the mouse messages' x); the caret
  // is placed there.
  int CaretFromCursor(PaintContext& at, int mouseX);
  // False when the selected range could not be measured.
  bool SelectionRect(PaintContext& at, RectF* rect);
  void MeasureText(PaintContext& at);
  void DrawCaret(PaintContext& at, bool show);
  void ScrollToCaret();
  int PlaceCaretBefore(PaintContext& at, int index);  // -> 1 if placed
  int PlaceCaretAfter(PaintContext& at, int index);  // -> 1 if placed
  // A character byte, or with keyFlag ForwardedKeyMarker a key code.
  void OnChar(PaintContext& at, WPARAM character, LPARAM keyFlag);
  // One byte of GBK text, typed or pasted.
  void TypeGbkByte(PaintContext& at, unsigned char byte);
  void DeleteBack(PaintContext& at);
  void InsertText(PaintContext& at, std::string_view text);
  void MoveCaret(PaintContext& at, bool forward);
  int EnforceMaxLength();  // -> 0 if cut

  // The text as drawn and measured (the mask in password mode) in UTF-16,
  // with where each character of Text begins in it.
  struct Displayed {
    std::string source;  // what it was made from: text, mask, password or not
    std::vector<WCHAR> units;
    std::vector<int> starts;  // character count + 1 entries
  };

  const Displayed& Display();
  void PrepareFormat();
  // Bounds of characters (start, length) measured in the window's graphics;
  // nothing when the range lies outside the text or GDI+ fails.
  std::optional<RectF> MeasureRange(PaintContext& at, int start, int length);
  int PlaceCaretAt(PaintContext& at, int index);
  void OnKey(PaintContext& at, WPARAM key);
  void Paste(PaintContext& at);
  void OnPointer(PaintContext& at, UINT message, LPARAM lParam);
  void OnBlinkTick(PaintContext& at);
  // Shows the caret now and starts its blink afresh, while the box has the focus.
  void ShowCaretNow(PaintContext& at);
  void StartBlink(PaintContext& at);
  void StopBlink();
  // The text rectangle follows the control when it was moved or sized.
  void FollowRect();
  float ScrollLimit() const;  // the most negative scroll offset
  void Release();

  UINT lastMessage_ = 0;
  ControlFont font_;
  ARGB backColour_ = 0;
  ARGB frameStyle_ = 0;
  int mode_ = EditNormal;
  std::string mask_ = "*";
  int maxLength_ = 0;
  Ex_StringFormat format_;
  float caretX_ = 0;
  float caretY_ = 0;
  float lineHeight_ = 0;
  std::string text_;
  std::wstring standsFor_;
  int wideCount_ = 0;
  PenPtr caretPen_;
  SolidBrushPtr textBrush_;
  RectF textRect_{};
  RectF textBounds_{};
  float scrollX_ = 0;  // 0 or negative
  int selAnchor_ = 0;
  int caretIndex_ = 0;
  std::string selText_;
  int blinkCount_ = 0;
  int doubleClicked_ = 0;
  int caretEnabled_ = 0;
  int blinking_ = 0;
  EditPaintHook paintHook_ = nullptr;
  Displayed displayed_;
};

}  // namespace tk
