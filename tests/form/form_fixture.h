#pragma once
// Shared pieces of the form tests: real OLE drags of files onto a form from
// a second thread, and what the form tests take from the test support
// (pumping and waiting, real input, the screen, sent messages).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "form/form.h"
#include "toolkit/core/handles.h"
#include "drag_source.h"
#include "tests/support/input.h"
#include "tests/support/pump.h"
#include "tests/support/screen.h"
#include "tests/support/sent_messages.h"

namespace tvtest {

// What OLE reported of one drag.
struct DragOutcome {
  HRESULT result = E_FAIL;
  DWORD effect = 0xFFFF;
  DWORD lastFeedback = 0xFFFF;  // the effect the target answered last
};

// A real OLE drag of files (or, with no paths, of text only) from far away
// to target (screen coordinates), run from a second thread in its own OLE
// apartment while this thread dispatches its messages, as the form's thread
// does in its message loop or in a box's. onStep runs on that thread at the
// start of each round of the drag (ScriptedSource).
inline DragOutcome DragFilesTo(POINT target, std::vector<std::wstring> paths,
                               ScriptedSource::StepRoutine onStep = {}) {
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
    *source.Put() = new ScriptedSource(path, std::move(onStep));
    outcome.result = DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &outcome.effect);
    outcome.lastFeedback = source->lastFeedback;
  }));
  return outcome;
}

}  // namespace tvtest
