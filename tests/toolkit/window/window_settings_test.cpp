// Window object settings: accelerators, the skin image handle, and a clone
// of a window object's settings.
#include <vector>

#include "tests/support/import_hook.h"
#include "window_lifecycle_fixture.h"

namespace tvtest {
namespace {

using tk::RectF;

// Every image handed to GdipDisposeImage and every block handed to
// GlobalFree while it lives, in order.
class ReleaseRecorder {
 public:
  ReleaseRecorder()
      : dispose_("gdiplus.dll", "GdipDisposeImage",
                 [this](auto real, tk::GpImage* image) {
                   disposed_.push_back(image);
                   return real(image);
                 }),
        free_("kernel32.dll", "GlobalFree", [this](auto real, HGLOBAL block) {
          freed_.push_back(block);
          return real(block);
        }) {}
  bool Installed() const { return dispose_.Installed() && free_.Installed(); }
  const std::vector<tk::GpImage*>& Disposed() const { return disposed_; }
  const std::vector<HGLOBAL>& Freed() const { return freed_; }

 private:
  std::vector<tk::GpImage*> disposed_;
  std::vector<HGLOBAL> freed_;
  Intercept<tk::GpStatus, tk::GpImage*> dispose_;
  Intercept<HGLOBAL, HGLOBAL> free_;
};

TEST_F(WindowLifecycle, AcceleratorsAreSetReplacedAndRemoved) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100);
  EXPECT_EQ(window.SetAccelerator(3, 'g'), 1);
  EXPECT_EQ(SendMessageA(handle, tk::WM_TK_SETACCELERATOR, 4, 'o'), 1);
  EXPECT_EQ(window.SetAccelerator(3, 'h'), 1);
  ASSERT_EQ(Probe(window).Accelerators().size(), 2u);
  EXPECT_EQ(Probe(window).Accelerators()[0].character, 'h');
  EXPECT_EQ(Probe(window).Accelerators()[1].controlId, 4);
  EXPECT_EQ(window.SetAccelerator(3, 0), 1);
  EXPECT_EQ(window.SetAccelerator(3, 0), 0);
  EXPECT_EQ(window.SetAccelerator(9, 0), 0);
  EXPECT_EQ(Probe(window).Accelerators().size(), 1u);
}

TEST_F(WindowLifecycle, SkinImageHandleReplacesTheSkinAndKeepsTheOneItHolds) {
  tk::Ex_Window window;
  HWND handle = Skin(window, 200, 100, {.skin = SolidBmp(40, 30, 0x336699), .captionButtons = 0});
  ReleaseRecorder recorder;
  ASSERT_TRUE(recorder.Installed());
  tk::GpImage* held = window.SkinImageHandle();
  ASSERT_NE(held, nullptr);

  // Handed back, the skin stays the window's and stays alive.
  EXPECT_EQ(window.SkinImageHandle(held), held);
  EXPECT_TRUE(recorder.Disposed().empty()) << "the held skin was disposed";
  EXPECT_EQ(Probe(window).SkinImage().Width(), 40u);

  // A new image replaces it: the old one goes at once, the new one with the window.
  tk::GpBitmap* other = nullptr;
  ASSERT_EQ(tk::GdipCreateBitmapFromScan0(20, 10, 0, PixelFormat32bppARGB, nullptr, &other), tk::Ok);
  EXPECT_EQ(window.SkinImageHandle(other), other);
  EXPECT_EQ(recorder.Disposed(), std::vector<tk::GpImage*>{held});
  EXPECT_EQ(reinterpret_cast<tk::GpImage*>(SendMessageA(handle, tk::WM_TK_GETSKINIMAGE, 0, 0)), other);
  DestroyWindow(handle);
  EXPECT_EQ(recorder.Disposed(), (std::vector<tk::GpImage*>{held, other}));
}

TEST_F(WindowLifecycle, CloneCopiesSettingsButNotTheWindow) {
  tk::Ex_Window window;
  Skin(window, 200, 100, {.skin = SolidBmp(40, 30, 0x336699), .cornerRadius = 0});
  window.SetOnClick(recorders::OnClick);
  std::unique_ptr<tk::Ex_Window> copy = window.Clone();
  EXPECT_FALSE(copy->IsAttached());
  EXPECT_EQ(Probe(*copy).KeyColour(), Probe(window).KeyColour());
  EXPECT_EQ(copy->CornerRadius(), 0);
  ASSERT_NE(Probe(*copy).SkinImage().Handle(), nullptr);
  EXPECT_EQ(Probe(*copy).SkinImage().Width(), 40u);

  // GDI+ may decode a skin's bytes again at any time: they stay allocated
  // while the copy holds the skin, after the original let go of it.
  ReleaseRecorder recorder;
  ASSERT_TRUE(recorder.Installed());
  window.Close();
  EXPECT_TRUE(recorder.Freed().empty()) << "the skin's bytes were freed under the copy";
  EXPECT_TRUE(recorder.Disposed().empty());
  EXPECT_EQ(Probe(*copy).SkinImage().Width(), 40u);
  copy.reset();
  EXPECT_EQ(recorder.Freed().size(), 1u);
  EXPECT_EQ(recorder.Disposed().size(), 1u);
}

}  // namespace
}  // namespace tvtest
