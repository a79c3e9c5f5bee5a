// The main form's drop target through the real OLE machinery: a driver
// thread runs DoDragDrop with a data object while it moves the pointer over
// the form; the form's thread receives the drop and raises the file-drop
// event with the dropped path, or every path followed by CR LF.
#include <string>
#include <vector>

#include "main_form_fixture.h"
#include "tests/form/drag_source.h"

namespace tvtest {
namespace {

using namespace app::main_form;

struct DropRecord {
  std::vector<std::wstring> texts;
  std::vector<DWORD> threads;
};
DropRecord& Drops() {
  static DropRecord record;
  return record;
}
void RecordDrop(const std::wstring& text) {
  Drops().texts.push_back(text);
  Drops().threads.push_back(GetCurrentThreadId());
}

class FormDropTarget : public SharedMainForm<nullptr, RecordDrop> {
 protected:
  static void SetUpTestSuite() {
    SharedMainForm::SetUpTestSuite();
    ASSERT_TRUE(form_->FindDropTarget(FileDropTarget)->Register(form_->Handle()));
  }
  void SetUp() override {
    SharedMainForm::SetUp();
    Drops() = {};
  }

  // Drags from far outside to the middle of the form, then waits for the
  // form's thread to settle.
  static DragOutcome Drag(std::vector<std::wstring> paths, ScriptedSource::StepRoutine onStep = {}) {
    const DragOutcome outcome = DragFilesTo(Centre(form_->Handle()), std::move(paths), std::move(onStep));
    PumpFor(100);
    ParkPointer();
    return outcome;
  }
};

// Names in any script arrive whole: Hangul and an emoji have no GBK (nor
// any ANSI) spelling.
TEST_F(FormDropTarget, OneFileRaisesOneEventWithItsPath) {
  for (const std::wstring path : {L"C:\\服装\\甲.img", L"C:\\의상\\\U0001F600.img"}) {
    Drops() = {};
    const DragOutcome outcome = Drag({path});
    EXPECT_EQ(outcome.result, DRAGDROP_S_DROP);
    EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << "copied, never moved";
    EXPECT_EQ(outcome.lastFeedback, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(Drops().texts, std::vector<std::wstring>{path});
    EXPECT_EQ(Drops().threads, std::vector<DWORD>{GetCurrentThreadId()}) << "raised on the form's thread";
  }
}

TEST_F(FormDropTarget, SeveralFilesRaiseOneEventWithEveryPathFollowedByCrLf) {
  const DragOutcome outcome = Drag({L"C:\\a.img", L"D:\\时装\\b.img"});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Drops().texts, std::vector<std::wstring>{L"C:\\a.img\r\nD:\\时装\\b.img\r\n"});
}

TEST_F(FormDropTarget, DataWithoutAFileListIsRefused) {
  const DragOutcome outcome = Drag({});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_EQ(outcome.lastFeedback, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_TRUE(Drops().texts.empty());
}

TEST_F(FormDropTarget, NothingArrivesAfterRevokeAndOnlyTheFormsWindowsTakeIt) {
  form::DropTarget* target = form_->FindDropTarget(FileDropTarget);
  target->Revoke();
  EXPECT_EQ(target->RegisteredWindow(), nullptr);
  const DragOutcome outcome = Drag({L"C:\\a.img"});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_NONE));
  EXPECT_TRUE(Drops().texts.empty());

  const HWND foreign = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(target->Register(foreign));
  DestroyWindow(foreign);
  ASSERT_TRUE(target->Register(form_->Handle()));
  EXPECT_EQ(target->RegisteredWindow(), form_->Handle());
  Drag({L"C:\\b.img"});
  EXPECT_EQ(Drops().texts, std::vector<std::wstring>{L"C:\\b.img"});
}

// A box or a dialog disables the form while it is up: the user cannot see a
// file being taken then, so the drag shows the no-drop cursor and nothing
// arrives, neither then nor once the form takes input again.
TEST_F(FormDropTarget, WhileTheFormIsDisabledDragsAreRefusedAndNothingArrivesLater) {
  const HWND window = form_->Handle();
  const struct {
    const char* what;
    size_t disableAtStep;  // the drag's round at which the form is disabled
  } cases[] = {
      {"disabled before the drag", 0},
      // The path has nine steps; then the pointer rests on the form.
      {"disabled while the drag rests on the form", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DWORD feedbackBefore = 0xFFFF;
    const DragOutcome outcome = Drag({L"C:\\a.img"}, [&](size_t step, DWORD feedback) {
      if (step != c.disableAtStep) return;
      feedbackBefore = feedback;
      EnableWindow(window, FALSE);
    });
    EnableWindow(window, TRUE);
    PumpFor(200);
    EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_NONE));
    EXPECT_EQ(outcome.lastFeedback, static_cast<DWORD>(DROPEFFECT_NONE)) << "the no-drop cursor";
    EXPECT_TRUE(Drops().texts.empty());
    if (c.disableAtStep > 0) {
      EXPECT_EQ(feedbackBefore, static_cast<DWORD>(DROPEFFECT_COPY)) << "taken until the form was disabled";
    }
  }
  // Enabled again, the form takes drops as before.
  const DragOutcome outcome = Drag({L"C:\\b.img"});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Drops().texts, std::vector<std::wstring>{L"C:\\b.img"});
}

}  // namespace
}  // namespace tvtest
