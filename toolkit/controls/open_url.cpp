#include "toolkit/controls/open_url.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "toolkit/core/text.h"

namespace tk {
namespace {

// Wide from the registry to the launch: the browser's folder may be named
// in any script, whatever the system's code page.
constexpr wchar_t kBrowserCommandKey[] = L"http\\shell\\open\\command\\";
constexpr wchar_t kInternetExplorer[] = L"\\Internet Explorer\\iexplore.exe";

// The default value of the key, empty when there is none.
std::wstring ReadBrowserCommand() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kBrowserCommandKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  std::wstring value;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    value.resize(size / sizeof(wchar_t) + 1);
    if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS) {
      value.clear();
    }
    value.resize(value.find(L'\0') == std::wstring::npos ? value.size() : value.find(L'\0'));
  }
  RegCloseKey(key);
  return value;
}

std::wstring ProgramFilesFolder() {
  const DWORD size = GetEnvironmentVariableW(L"ProgramFiles", nullptr, 0);
  if (size == 0) return {};
  std::wstring folder(size, L'\0');
  folder.resize(GetEnvironmentVariableW(L"ProgramFiles", folder.data(), size));
  return folder;
}

bool FileExists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

void OpenUrlInBrowser(std::string_view url) {
  const std::wstring command = ReadBrowserCommand();
  const std::wstring fallback = ProgramFilesFolder() + kInternetExplorer;
  // A quoted program path is taken without the arguments that follow it.
  std::wstring program;
  if (const size_t open = command.find(L'"'); open != std::wstring::npos) {
    const size_t close = command.find(L'"', open + 1);
    if (close != std::wstring::npos) program = command.substr(open + 1, close - open - 1);
  } else {
    program = command.empty() ? fallback : command;
  }
  if (!FileExists(program)) program = fallback;
  const std::wstring parameters = ToWideString(url);
  ShellExecuteW(nullptr, L"open", program.c_str(), parameters.c_str(), L"", SW_SHOWNORMAL);
}

}  // namespace tk
