// Clones of the ticker's transparent label: real child windows that take
// over the label's font, cursor, colour and press handler, and show the
// composed background of their top-level window beneath their text: read
// back from the screen over a stand-in for the skinned window that paints a
// known pattern, also while a worker thread moves them.
#include <algorithm>
#include <map>
#include <set>

#include "main_form_fixture.h"
#include "form/label_window.h"
#include "tests/support/pixels.h"

namespace tvtest {
namespace {

using namespace app::main_form;

// A different colour at every pixel of the window, never the text colour.
std::uint32_t Pattern(int x, int y) {
  return (static_cast<std::uint32_t>(x & 0xFF) << 16) | (static_cast<std::uint32_t>((3 * y) & 0xFF) << 8) |
         static_cast<std::uint32_t>(0x40 + ((x + y) & 0x3F));
}
constexpr COLORREF kText = RGB(0xE0, 0x10, 0x00);  // blue 0: never part of the pattern

// Stands in for the skinned window that takes the form over: paints the
// pattern as its composed frame and answers WM_PRINTCLIENT with it,
// recording the DC's viewport origin of every question.
class PatternWindow {
 public:
  explicit PatternWindow(HWND window) : window_(window) {
    RECT client{};
    GetClientRect(window, &client);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    tk::WindowDc screen(window);
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) pixels[y * client.right + x] = Pattern(x, y);
    }
    dc_.reset(CreateCompatibleDC(screen.get()));
    SelectObject(dc_.get(), bitmap_.get());
    Current() = this;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PatternWindow::Proc)));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  ~PatternWindow() {
    if (IsWindow(window_)) SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    Current() = nullptr;
  }

  std::vector<POINT> questions;  // viewport origins of the WM_PRINTCLIENT DCs
  std::vector<LPARAM> questionFlags;

 private:
  static PatternWindow*& Current() {
    static PatternWindow* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PatternWindow* self = Current();
    if (message == WM_PAINT) {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(window, &paint);
      const RECT& r = paint.rcPaint;
      BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, self->dc_.get(), r.left, r.top, SRCCOPY);
      EndPaint(window, &paint);
      return 0;
    }
    if (message == WM_PRINTCLIENT) {
      const auto dc = reinterpret_cast<HDC>(wParam);
      POINT origin{};
      GetViewportOrgEx(dc, &origin);
      self->questions.push_back(origin);
      self->questionFlags.push_back(lParam);
      RECT client{};
      GetClientRect(window, &client);
      BitBlt(dc, 0, 0, client.right, client.bottom, self->dc_.get(), 0, 0, SRCCOPY);
      return 0;
    }
    return CallWindowProcA(self->previous_, window, message, wParam, lParam);
  }

  HWND window_;
  WNDPROC previous_ = nullptr;
  tk::BitmapHandle bitmap_;
  tk::MemoryDc dc_;
};

// The shared form's press routine: the presses go to the running test.
void RecordPress(form::Control& source);

class TransparentLabel : public SharedMainForm<RecordPress> {
 protected:
  static void SetUpTestSuite() {
    SharedMainForm::SetUpTestSuite();
    Find(TickerViewport).TextColour(kText);
    pattern_ = new PatternWindow(form_->Handle());
  }
  static void TearDownTestSuite() {
    delete pattern_;
    pattern_ = nullptr;
    SharedMainForm::TearDownTestSuite();
  }
  void SetUp() override {
    SharedMainForm::SetUp();
    current_ = this;
    viewport_ = &Find(TickerViewport);
    pattern_->questions.clear();
    pattern_->questionFlags.clear();
  }
  // Clones cannot be taken back: the ones a test made are hidden.
  void TearDown() override {
    for (form::Control* clone : clones_) clone->Visible(false);
    viewport_->Text("");
    PumpFor(20);
    current_ = nullptr;
  }

  // The presses the labels reported during the test.
  form::Control* pressedSource_ = nullptr;
  int pressCount_ = 0;

  form::Control* Clone() {
    form::Control* clone = form_->CloneLabel(*viewport_);
    if (clone != nullptr) clones_.push_back(clone);
    return clone;
  }

  // A caption in the viewport the way the ticker sets one up.
  form::Control* Caption(int index, std::string_view text) {
    form::Control* clone = Clone();
    if (clone == nullptr) return nullptr;
    clone->Tag(std::string(text) + ",http://example.com/" + std::to_string(index));
    clone->Parent(viewport_);
    clone->Move(0, 14 * index, 245, 14);
    clone->Text(text);
    clone->Visible(true);
    return clone;
  }

  // Rows of the viewport (0-13) where the screen differs from the pattern;
  // every pixel counted as text must lie left of textRight.
  std::set<int> InkRows(int textRight, int* strayPixels) {
    std::set<int> rows;
    for (const auto& [row, count] : InkPerRow(textRight, strayPixels)) rows.insert(row);
    return rows;
  }
  // The same with the number of text pixels in each row.
  std::map<int, int> InkPerRow(int textRight, int* strayPixels) {
    PumpFor(120);
    const RECT r = ScreenRect(viewport_->Handle());
    const ScreenShot screen(r);
    POINT origin{0, 0};
    MapWindowPoints(viewport_->Handle(), form_->Handle(), &origin, 1);
    std::map<int, int> rows;
    *strayPixels = 0;
    for (int y = 0; y < r.bottom - r.top; ++y) {
      for (int x = 0; x < r.right - r.left; ++x) {
        if (screen.At(r.left + x, r.top + y) == Pattern(origin.x + x, origin.y + y)) continue;
        ++rows[y];
        if (x >= textRight) ++*strayPixels;
      }
    }
    return rows;
  }

  // The width the caption's text takes in the label's font.
  int TextWidth(form::Control& label) {
    tk::WindowDc dc(label.Handle());
    tk::SelectedObject font(dc.get(), label.SharedFontHandle().get());
    const std::string text = label.Text();
    SIZE size{};
    GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  static inline PatternWindow* pattern_ = nullptr;
  form::Control* viewport_ = nullptr;
  std::vector<form::Control*> clones_;

 private:
  friend void RecordPress(form::Control& source);
  static inline TransparentLabel* current_ = nullptr;
};

void RecordPress(form::Control& source) {
  if (TransparentLabel::current_ == nullptr) return;
  TransparentLabel::current_->pressedSource_ = &source;
  ++TransparentLabel::current_->pressCount_;
}

TEST_F(TransparentLabel, CloneTakesOverTheLabelsLookAndPressHandlerAndStartsHidden) {
  form::Control* clone = Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone->Handle(), viewport_->Handle());
  EXPECT_EQ(ClassOf(clone->Handle()), form::LabelClassName);
  EXPECT_EQ(clone->Kind(), form::ControlKind::TransparentLabel);
  EXPECT_EQ(clone->Name(), TickerViewport);
  EXPECT_FALSE(clone->Visible());
  EXPECT_EQ(clone->Parent(), nullptr) << "beside the label, on the form";
  EXPECT_EQ(GetParent(clone->Handle()), form_->Handle());
  const form::Geometry at = clone->Bounds();
  EXPECT_EQ(at.left, 11);
  EXPECT_EQ(at.top, 83);
  EXPECT_EQ(at.width, 245);
  EXPECT_EQ(at.height, 14);

  const LOGFONTA font = clone->Font();
  EXPECT_STREQ(font.lfFaceName, "宋体");
  EXPECT_EQ(font.lfHeight, 12);
  EXPECT_TRUE(font.lfUnderline);
  EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);
  EXPECT_EQ(SendMessageA(clone->Handle(), WM_GETFONT, 0, 0), SendMessageA(viewport_->Handle(), WM_GETFONT, 0, 0))
      << "one shared font";
  EXPECT_EQ(clone->Cursor(), LoadCursorA(nullptr, IDC_HAND));
  EXPECT_EQ(clone->TextColour(), kText);
  EXPECT_EQ(clone->OnLeftButtonDown(), &RecordPress);
  EXPECT_EQ(clone->Tag(), "");

  // What the ticker does with it next.
  viewport_->Text("");
  clone->Parent(viewport_);
  EXPECT_EQ(clone->Parent(), viewport_);
  EXPECT_EQ(GetParent(clone->Handle()), viewport_->Handle());
  clone->Move(0, 14, 245, 14);
  const form::Geometry inside = clone->Bounds();
  EXPECT_EQ(inside.left, 0);
  EXPECT_EQ(inside.top, 14);
  EXPECT_EQ(inside.width, 245);
  EXPECT_EQ(inside.height, 14);
  clone->Visible(true);
  EXPECT_TRUE(IsWindowVisible(clone->Handle()));
}

TEST_F(TransparentLabel, OnlyLabelsOfThisFormAreCloned) {
  EXPECT_EQ(form_->CloneLabel(Find(ClassList)), nullptr);
  form::Form other;
  EXPECT_EQ(other.CloneLabel(*viewport_), nullptr);
}

TEST_F(TransparentLabel, ShowsTheComposedBackgroundBeneathItsText) {
  form::Control* caption = Caption(0, "Ab测试链接");
  ASSERT_NE(caption, nullptr);
  pattern_->questions.clear();
  int stray = 0;
  const int width = TextWidth(*caption);
  const std::map<int, int> rows = InkPerRow(width, &stray);
  EXPECT_EQ(stray, 0) << "pixels right of the text must show the background exactly";
  EXPECT_GE(rows.size(), 6u) << "the text reached the screen";
  int widest = 0;
  for (const auto& [row, count] : rows) widest = std::max(widest, count);
  EXPECT_GE(widest, width * 9 / 10) << "an underline along the text, inside the 14 pixels";
  // Every question came with the DC's origin at minus the label's position
  // in the window: the viewport at (11, 83), the caption at (0, 0) in it.
  ASSERT_FALSE(pattern_->questions.empty());
  for (size_t i = 0; i < pattern_->questions.size(); ++i) {
    EXPECT_EQ(pattern_->questions[i].x, -11);
    EXPECT_EQ(pattern_->questions[i].y, -83);
    EXPECT_EQ(pattern_->questionFlags[i], PRF_CLIENT);
  }
}

TEST_F(TransparentLabel, ErasingPaintsNothingOfItsOwn) {
  form::Control* caption = Caption(0, "Ab");
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(GetClassLongPtrA(caption->Handle(), GCLP_HBRBACKGROUND), 0);
  tk::WindowDc screen(caption->Handle());
  tk::MemoryDc dc(CreateCompatibleDC(screen.get()));
  tk::BitmapHandle bitmap(CreateCompatibleBitmap(screen.get(), 245, 14));
  tk::SelectedObject selected(dc.get(), bitmap.get());
  const RECT all{0, 0, 245, 14};
  tk::BrushHandle sentinel(CreateSolidBrush(RGB(1, 2, 3)));
  FillRect(dc.get(), &all, sentinel.get());
  EXPECT_NE(SendMessageA(caption->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 0);
  EXPECT_NE(SendMessageA(viewport_->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 0);
  for (int y = 0; y < 14; y += 3) {
    for (int x = 0; x < 245; x += 7) ASSERT_EQ(GetPixel(dc.get(), x, y), RGB(1, 2, 3)) << x << ", " << y;
  }
}

TEST_F(TransparentLabel, WorkerMovesAreSynchronousAndEveryFrameShowsTheBackground) {
  viewport_->Text("");
  form::Control* first = Caption(0, "第一条链接");
  form::Control* second = Caption(1, "第一条链接");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const int textRight = TextWidth(*first);
  int stray = 0;
  const std::set<int> resting = InkRows(textRight, &stray);
  ASSERT_EQ(stray, 0);
  ASSERT_FALSE(resting.empty());

  SentMessages moves([&](const CWPSTRUCT& m) {
    return m.message == WM_WINDOWPOSCHANGED && (m.hwnd == first->Handle() || m.hwnd == second->Handle());
  });
  for (int step = 1; step <= 9; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    std::vector<int> seen;
    moves.Clear();
    ASSERT_TRUE(RunOnWorker([&] {
      for (form::Control* label : {first, second}) {
        label->Top(label->Top() - 1);
        seen.push_back(label->Top());  // already there when the call returns
      }
    }));
    EXPECT_EQ(seen, (std::vector<int>{-step, 14 - step}));
    // Carried out by this (the form's) thread while the worker waited.
    EXPECT_EQ(moves.Messages().size(), 2u);
    // Old pixels carried along would move the background with the text.
    std::set<int> expected;
    for (int row : resting) {
      for (int y : {row - step, row + 14 - step}) {
        if (y >= 0 && y < 14) expected.insert(y);
      }
    }
    EXPECT_EQ(InkRows(textRight, &stray), expected);
    EXPECT_EQ(stray, 0);
  }
}

TEST_F(TransparentLabel, PressRaisesTheEventWithThePressedCloneAsSource) {
  viewport_->Text("");
  form::Control* first = Caption(0, "第一条");
  form::Control* second = Caption(1, "第二条");
  ASSERT_NE(second, nullptr);
  second->Top(4);  // rows 4-13 of the viewport, over the lower part of the first
  PumpFor(50);
  const RECT r = ScreenRect(viewport_->Handle());
  ClickAt({r.left + 30, r.top + 10});
  ASSERT_TRUE(WaitUntil([&] { return pressCount_ > 0; }));
  EXPECT_EQ(pressedSource_, second);
  EXPECT_EQ(pressedSource_->Tag(), "第二条,http://example.com/1");
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND)) << "the clone's cursor";
  ClickAt({r.left + 30, r.top + 2});
  ASSERT_TRUE(WaitUntil([&] { return pressCount_ > 1; }));
  EXPECT_EQ(pressedSource_, first);
  ParkPointer();
}

}  // namespace
}  // namespace tvtest
