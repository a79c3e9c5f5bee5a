// The main form's drop target through the real OLE machinery: a driver
// thread runs DoDragDrop with a data object while it moves the pointer over
// the form; the form's thread receives the drop and raises the file-drop
// event with the dropped path, or every path followed by CR LF.
#include <string>
#include <vector>

#include "main_form_fixture.h"
#include "win/support/drag_source.h"

namespace tvtest {
namespace {

using namespace form::main_form;

struct DropRecord {
  std::vector<std::string> texts;
  std::vector<DWORD> threads;
};
DropRecord& Drops() {
  static DropRecord record;
  return record;
}
void RecordDrop(const std::string& text) {
  Drops().texts.push_back(text);
  Drops().threads.push_back(GetCurrentThreadId());
}

struct DragOutcome {
  HRESULT result = E_FAIL;
  DWORD effect = 0xFFFF;
  DWORD lastFeedback = 0xFFFF;
};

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

  // Drags from far outside to the middle of the form on a second thread
  // (its own OLE apartment), then waits for the form's thread to settle.
  static DragOutcome Drag(std::vector<std::wstring> paths) {
    const POINT target = Centre(form_->Handle());
    std::vector<POINT> path;
    for (int i = 0; i <= 8; ++i) {
      path.push_back({900 + (target.x - 900) * i / 8, 700 + (target.y - 700) * i / 8});
    }
    DragOutcome outcome;
    EXPECT_TRUE(RunOnWorker([&] {
      form::OleSession ole;
      if (!ole.Start()) return;
      tk::ComPtr<DraggedData> data;
      *data.Put() = new DraggedData(std::move(paths));
      tk::ComPtr<ScriptedSource> source;
      *source.Put() = new ScriptedSource(path);
      outcome.result = DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &outcome.effect);
      outcome.lastFeedback = source->lastFeedback;
    }));
    PumpFor(100);
    ParkPointer();
    return outcome;
  }
};

TEST_F(FormDropTarget, OneFileRaisesOneEventWithItsPath) {
  const DragOutcome outcome = Drag({L"C:\\服装\\甲.img"});
  EXPECT_EQ(outcome.result, DRAGDROP_S_DROP);
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY)) << "copied, never moved";
  EXPECT_EQ(outcome.lastFeedback, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Drops().texts, std::vector<std::string>{"C:\\服装\\甲.img"});
  EXPECT_EQ(Drops().threads, std::vector<DWORD>{GetCurrentThreadId()}) << "raised on the form's thread";
}

TEST_F(FormDropTarget, SeveralFilesRaiseOneEventWithEveryPathFollowedByCrLf) {
  const DragOutcome outcome = Drag({L"C:\\a.img", L"D:\\时装\\b.img"});
  EXPECT_EQ(outcome.effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_EQ(Drops().texts, std::vector<std::string>{"C:\\a.img\r\nD:\\时装\\b.img\r\n"});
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
  EXPECT_EQ(Drops().texts, std::vector<std::string>{"C:\\b.img"});
}

}  // namespace
}  // namespace tvtest
