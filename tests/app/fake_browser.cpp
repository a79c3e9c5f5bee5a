// Stands in for the web browser in the link tests: appends its arguments,
// one per line, and then an empty line to the file named by the environment
// variable TV_FAKE_BROWSER_RECORD, and ends.
#include <windows.h>
#include <shellapi.h>

#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH] = {};
  if (GetEnvironmentVariableA("TV_FAKE_BROWSER_RECORD", path, MAX_PATH) == 0) return 1;
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return 1;
  std::string record;
  for (int i = 1; i < count; ++i) {
    char line[2048] = {};
    WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, line, sizeof(line) - 1, nullptr, nullptr);
    record += line;
    record += '\n';
  }
  record += '\n';
  LocalFree(arguments);
  const HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
