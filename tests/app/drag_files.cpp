// Drags files onto a point of the screen through OLE, the way the file
// manager does: while DoDragDrop runs, the real pointer moves from far away
// to the point, rests there a moment and lets go.
//   drag_files <x> <y> <path>...
// Prints the effect OLE reports; exits 0 when the files were taken as a
// copy, 1 when the drop was refused, 2 on a usage or OLE error.
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "form/form.h"
#include "tests/form/drag_source.h"

int main() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count < 4) {
    std::fputs("usage: drag_files <x> <y> <path>...\n", stderr);
    return 2;
  }
  const POINT target{std::wcstol(args[1], nullptr, 10), std::wcstol(args[2], nullptr, 10)};
  std::vector<std::wstring> paths(args + 3, args + count);
  LocalFree(args);

  const POINT start{1200, 1000};
  std::vector<POINT> path;
  for (int i = 0; i <= 10; ++i) {
    path.push_back({start.x + (target.x - start.x) * i / 10, start.y + (target.y - start.y) * i / 10});
  }
  form::OleSession ole;
  if (!ole.Start()) return 2;
  SetCursorPos(start.x, start.y);
  tk::ComPtr<tvtest::DraggedData> data;
  *data.Put() = new tvtest::DraggedData(std::move(paths));
  tk::ComPtr<tvtest::ScriptedSource> source;
  *source.Put() = new tvtest::ScriptedSource(path);
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data.get(), source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  std::printf("result 0x%08lx effect %lu\n", static_cast<unsigned long>(result), static_cast<unsigned long>(effect));
  if (result != DRAGDROP_S_DROP) return result == DRAGDROP_S_CANCEL ? 1 : 2;
  return effect == DROPEFFECT_COPY ? 0 : 1;
}
