#pragma once
// The program's main form loaded for a test, with the class items and the
// logo the program gives it.
#include <string_view>
#include <vector>

#include "converter/class_table.h"
#include "data/images/builtin_images.h"
#include "app/main_form_design.h"
#include "tests/form/form_fixture.h"

namespace tvtest {

inline std::vector<std::string_view> ClassItems() {
  std::vector<std::string_view> items;
  for (const app::ClassRow& row : app::ClassTable) items.emplace_back(row.item);
  return items;
}

// Keeps the real pointer away from the forms unless a test moves it.
inline void ParkPointer() { SetCursorPos(1200, 1000); }

// Loads the program's main form the way the program does.
inline bool LoadMainForm(form::Form& into, int show, form::CreatedRoutine created = nullptr,
                         form::MouseDownRoutine pressed = nullptr, form::FileDropRoutine dropped = nullptr) {
  const auto items = ClassItems();
  const app::MainFormInputs inputs{.classItems = items,
                                   .logo = data::LogoBitmap(),
                                   .onCreated = created,
                                   .onTickerPressed = pressed,
                                   .onFileDropped = dropped};
  const bool loaded = into.Load(app::MainFormDesign(inputs), show);
  PumpFor(50);
  return loaded;
}

// One main form for a whole suite of tests that leave it as they found it:
// under Xvfb without a window manager Wine waits two seconds for every
// window it hides or destroys, so the suites share their form. Shown without
// activation for the same reason.
template <form::MouseDownRoutine Pressed = nullptr, form::FileDropRoutine Dropped = nullptr>
class SharedMainForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ParkPointer();
    form_ = new form::Form;
    ASSERT_TRUE(LoadMainForm(*form_, SW_SHOWNOACTIVATE, nullptr, Pressed, Dropped));
  }
  static void TearDownTestSuite() {
    delete form_;
    form_ = nullptr;
  }
  void SetUp() override {
    ParkPointer();
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(IsWindow(form_->Handle()));
  }

  static form::Control& Find(std::string_view name) {
    form::Control* control = form_->FindControl(name);
    if (control == nullptr) ADD_FAILURE() << "no control " << std::string(name);
    return *control;
  }

  static inline form::Form* form_ = nullptr;
};

}  // namespace tvtest
