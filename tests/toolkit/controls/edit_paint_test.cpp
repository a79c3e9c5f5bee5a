// What the edit box draws: its background, the selection colour as the
// surfaces hold it (premultiplied), the caret on what the window shows and
// never in the back buffer, the caret's blink; re-entrant paint hooks; and
// no GDI or GDI+ object left over from a thousand boxes.
#include <functional>

#include "edit_fixture.h"
#include "tests/support/gdi_ledger.h"
#include "tests/support/leak_rounds.h"

namespace tvtest {
namespace {

using tk::Ex_Edit;

constexpr std::uint32_t kKeyPixel = Premultiply(0xFE996633);  // key colour 0x336699 at "255"
const std::uint32_t kBoxPixel = Over(0xA0FFFFFF, kKeyPixel);   // white at alpha 160 over it
const std::uint32_t kSelectedPixel = Over(0x9B0088FF, kBoxPixel);

POINT ScreenOrigin(HWND handle) {
  RECT r{};
  GetWindowRect(handle, &r);
  return {r.left, r.top};
}

TEST_F(EditTest, TheSelectionIsFilledWithItsColourInsideTheTextRectangle) {
  tk::Ex_Window window;
  HWND handle = Open(window, false, true);
  Ex_Edit edit;
  edit.Create(handle, "ab  cd", 20, 40, 150, 24);  // text rectangle (22, 42, 146, 20)
  Focus(handle, edit);
  Key(handle, 'A', {VK_CONTROL});
  ASSERT_EQ(edit.SelectedText(), "ab  cd");
  // The selection: the characters' cells from 2 above the line to 1 below it.
  const int top = static_cast<int>(edit.CaretY()) - 2;
  const int bottom = static_cast<int>(edit.CaretY() + edit.LineHeight()) + 1;  // exclusive
  const int right = 22 + static_cast<int>(6 * Cell());                          // exclusive
  const int space = 22 + static_cast<int>(2.5f * Cell());                       // a column without ink
  const SurfaceReader back = BackBuffer(window);
  struct Probe {
    const char* where;
    int x, y;
    std::uint32_t pixel;
  };
  const Probe probes[] = {
      {"inside, between the words", space, (top + bottom) / 2, kSelectedPixel},
      {"first column", 22, top, kSelectedPixel},
      {"left of the text rectangle", 21, top, kBoxPixel},
      {"last column", right - 1, top, kSelectedPixel},
      {"right of the text", right, top, kBoxPixel},
      {"top row", space, top, kSelectedPixel},
      {"above", space, top - 1, kBoxPixel},
      {"bottom row", space, bottom - 1, kSelectedPixel},
      {"below", space, bottom, kBoxPixel},
  };
  for (const Probe& p : probes) EXPECT_TRUE(PixelAt(back, p.x, p.y, p.pixel, 1)) << p.where;

  // And so it reaches the screen.
  Settle();
  const POINT origin = ScreenOrigin(handle);
  EXPECT_EQ(ScreenPixel(origin.x + space, origin.y + top), back.Pixel(space, top) & 0xFFFFFF);

  // A selection of the first two characters ends after them.
  Key(handle, VK_HOME);
  Key(handle, VK_RIGHT, {VK_SHIFT});
  Key(handle, VK_RIGHT, {VK_SHIFT});
  ASSERT_EQ(edit.SelectedText(), "ab");
  const int twoCells = 22 + static_cast<int>(2 * Cell());
  EXPECT_TRUE(PixelAt(back, twoCells - 1, top, kSelectedPixel, 1));
  EXPECT_TRUE(PixelAt(back, twoCells, top, kBoxPixel, 1));

  // One made with the mouse shows as soon as the button is released.
  const int y = (top + bottom) / 2;
  Click(handle, 30, y);
  ASSERT_EQ(edit.SelectedText(), "");
  SendMessageA(handle, WM_LBUTTONDOWN, MK_LBUTTON, Point(22 + static_cast<int>(4 * Cell()), y));
  SendMessageA(handle, WM_LBUTTONUP, 0, Point(right + 20, y));
  ASSERT_EQ(edit.SelectedText(), "cd");
  EXPECT_TRUE(PixelAt(back, space, top, kBoxPixel, 1));
  EXPECT_TRUE(PixelAt(back, right - 1, top, kSelectedPixel, 1));
}

// The caret's pixels on a surface: its column from the line's top for
// height rows, nothing left, right, above or below.
::testing::AssertionResult CaretIn(const std::function<std::uint32_t(int, int)>& pixel, int x, int y, int height,
                                   std::uint32_t black) {
  for (int row = y; row < y + height; ++row) {
    if (pixel(x, row) != black) return ::testing::AssertionFailure() << "no caret at (" << x << ", " << row << ")";
  }
  for (int row = y - 1; row <= y + height; ++row) {
    for (int column : {x - 1, x + 1}) {
      if (pixel(column, row) == black) return ::testing::AssertionFailure() << "ink at (" << column << ", " << row << ")";
    }
  }
  if (pixel(x, y - 1) == black || pixel(x, y + height) == black) return ::testing::AssertionFailure() << "too long";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult NoCaretIn(const std::function<std::uint32_t(int, int)>& pixel, int x, int y, int height,
                                     std::uint32_t black) {
  for (int row = y; row < y + height; ++row) {
    if (pixel(x, row) == black) return ::testing::AssertionFailure() << "caret ink at (" << x << ", " << row << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST_F(EditTest, TheCaretIsDrawnOnTheScreenNeverIntoTheBackBufferAndBlinks) {
  tk::Ex_Window window;
  HWND handle = Open(window, false, true);
  Ex_Edit edit, other;
  edit.Create(handle, "ab ", 20, 40, 150, 24);
  other.Create(handle, "", 20, 80, 150, 24);
  Focus(handle, edit);
  const UINT_PTR timer = TimerOf(edit);
  ASSERT_NE(timer, 0u);
  EXPECT_EQ(EntryOf(window).timers.at(0).interval, 500u);
  KillTimer(handle, timer);  // ticks by hand from here
  Settle();

  const POINT origin = ScreenOrigin(handle);
  const int x = static_cast<int>(edit.CaretX());
  const int y = static_cast<int>(edit.CaretY());
  const int height = static_cast<int>(edit.LineHeight());
  ASSERT_EQ(x, 22 + static_cast<int>(3 * Cell()));
  auto screen = [&](int px, int py) { return ScreenPixel(origin.x + px, origin.y + py); };
  const SurfaceReader back = BackBuffer(window);
  auto buffer = [&](int px, int py) { return back.Pixel(px, py); };
  EXPECT_TRUE(CaretIn(screen, x, y, height, 0x000000)) << "a black column of the line's height on the screen";
  EXPECT_TRUE(PixelAt(back, x, y + 3, kBoxPixel, 1)) << "the back buffer holds no caret";
  EXPECT_TRUE(NoCaretIn(buffer, x, y, height, 0xFF000000));

  struct Tick {
    bool shown;
  };
  for (const Tick tick : {Tick{false}, Tick{true}, Tick{false}}) {
    SendMessageA(handle, WM_TIMER, timer, 0);
    Settle();
    if (tick.shown) {
      EXPECT_TRUE(CaretIn(screen, x, y, height, 0x000000)) << "an odd tick shows it";
    } else {
      for (int row = y; row <= y + height; ++row) {
        EXPECT_EQ(screen(x, row), back.Pixel(x, row) & 0xFFFFFF) << "an even tick copies the column back, row " << row;
      }
    }
  }

  // Typing shows it at once at its new place (and starts its blink afresh).
  Type(handle, "x");
  KillTimer(handle, timer);
  Settle();
  const int typed = static_cast<int>(edit.CaretX());
  EXPECT_EQ(typed, x + static_cast<int>(Cell()));
  EXPECT_TRUE(CaretIn(screen, typed, y, height, 0x000000));
  EXPECT_TRUE(NoCaretIn(buffer, typed, y, height, 0xFF000000));

  // Losing the focus hides it and stops the blink.
  Focus(handle, other);
  Settle();
  EXPECT_TRUE(NoCaretIn(screen, typed, y, height, 0x000000));
  EXPECT_EQ(TimerOf(edit), 0u);
  EXPECT_NE(TimerOf(other), 0u);
  // A tick that still comes does not bring it back.
  SendMessageA(handle, WM_TIMER, timer, 0);
  EXPECT_TRUE(NoCaretIn(screen, typed, y, height, 0x000000));
}

TEST_F(EditTest, OnALayeredWindowTheCaretIsDrawnOnThePresentationSurface) {
  tk::Ex_Window window;
  HWND handle = Open(window, true);
  Ex_Edit edit;
  edit.Create(handle, "ab ", 20, 40, 150, 24);
  Focus(handle, edit);
  const UINT_PTR timer = TimerOf(edit);
  KillTimer(handle, timer);
  const int x = static_cast<int>(edit.CaretX());
  const int y = static_cast<int>(edit.CaretY());
  const int height = static_cast<int>(edit.LineHeight());
  const SurfaceReader presented = Presented(window);
  const SurfaceReader back = BackBuffer(window);
  auto present = [&](int px, int py) { return presented.Pixel(px, py); };
  auto buffer = [&](int px, int py) { return back.Pixel(px, py); };
  // Its pen: opaque black, from the line's top to two pixels above its
  // bottom, both ends drawn.
  EXPECT_TRUE(CaretIn(present, x, y, height - 1, 0xFF000000));
  EXPECT_TRUE(NoCaretIn(buffer, x, y, height, 0xFF000000));
  EXPECT_TRUE(PixelAt(back, x, y + 3, kBoxPixel, 1));
  SendMessageA(handle, WM_TIMER, timer, 0);
  for (int row = y; row <= y + height; ++row) EXPECT_EQ(presented.Pixel(x, row), back.Pixel(x, row)) << row;
}

// ---- Re-entrancy ---------------------------------------------------------

void RemovingHook(int windowIndex, int position) {
  EditTest::Script& script = EditTest::Scripted();
  ++script.hookCalls;
  const tk::ControlEntry* entry = tk::ControlEntryAt(windowIndex, position);
  EXPECT_TRUE(entry != nullptr && entry->control == script.removedByHook) << "called with the box's place";
  if (script.hookCalls > 1 && script.removedByHook != nullptr) script.removedByHook->Remove();
}

TEST_F(EditTest, APaintHookThatRemovesTheBoxEndsTypingAndPastingSafely) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  Ex_Edit before, edit, after;
  before.Create(handle, "", 20, 10, 100, 20);
  edit.Create(handle, "", 20, 40, 150, 24);
  after.Create(handle, "", 20, 80, 100, 20);
  Focus(handle, edit);
  script.removedByHook = &edit;
  script.hookCalls = 1;  // the next paint removes it
  edit.SetPaintHook(RemovingHook);
  PutUnicodeOnClipboard(L"abcdef");
  Key(handle, 'V', {VK_CONTROL});
  EXPECT_EQ(script.hookCalls, 2) << "the paste stopped with the box";
  EXPECT_EQ(edit.IsCreated(), 0);
  EXPECT_EQ(edit.Text(), "") << "its text went with it";
  EXPECT_EQ(after.Ref().Position(), 2);
  Type(handle, "x");
  EXPECT_EQ(after.Text(), "") << "no focus left behind";
  script.removedByHook = nullptr;

  // Created again, the same object works as new.
  edit.SetPaintHook(nullptr);
  edit.Create(handle, "", 20, 40, 150, 24);
  Focus(handle, edit);
  Type(handle, "ok");
  EXPECT_EQ(edit.Text(), "ok");
}

// ---- Resources -----------------------------------------------------------

TEST_F(EditTest, AThousandBoxesCreatedUsedAndRemovedLeaveNoObjectBehind) {
  tk::Ex_Window window;
  HWND handle = Open(window);
  // Only what this program imports can be called; the rest needs no hook.
  GdiLedger ledger;
  // The application keeps its box objects for the whole run: what a box
  // made must go when it is removed, not when the object goes.
  Ex_Edit edit;
  const int rounds = LeakRounds(1000);
  for (int cycle = 0; cycle < rounds; ++cycle) {
    tk::EditOptions options;
    if (cycle % 2 == 1) options.font.size = 14.0f;  // a font of its own
    edit.Create(handle, "路径", 20, 40, 150, 24, options);
    if (cycle % 10 == 0) {
      Focus(handle, edit);
      Type(handle, "a\xD6\xD0");
      Key(handle, 'A', {VK_CONTROL});
    }
    edit.Remove();
  }
  EXPECT_EQ(ledger.Made()["GdipCloneStringFormat"], rounds) << "the hooks saw the boxes";
  EXPECT_EQ(ledger.Made()["GdipCreateFont"], rounds / 2);
  EXPECT_GT(ledger.Calls()["BitBlt"], rounds);
  const auto gdiplusLeft = ledger.Live(GdiLedger::Family::Gdiplus);
  EXPECT_TRUE(gdiplusLeft.empty()) << gdiplusLeft.size() << " GDI+ objects left, e.g. "
                                   << (gdiplusLeft.empty() ? "" : gdiplusLeft.begin()->second);
  const auto gdiLeft = ledger.Live(GdiLedger::Family::Gdi);
  EXPECT_TRUE(gdiLeft.empty()) << gdiLeft.size() << " GDI objects left";
}

}  // namespace
}  // namespace tvtest
