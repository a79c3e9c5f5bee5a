#include "toolkit/controls/open_url.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace tk {
namespace {

constexpr char kBrowserCommandKey[] = "http\\shell\\open\\command\\";
constexpr char kInternetExplorer[] = "\\Internet Explorer\\iexplore.exe";

// The default value of the key, "" when there is none.
std::string ReadBrowserCommand() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kBrowserCommandKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
  std::string value;
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && size > 0) {
    value.resize(size);
    if (RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS) {
      value.clear();
    }
    value.resize(value.find('\0') == std::string::npos ? value.size() : value.find('\0'));
  }
  RegCloseKey(key);
  return value;
}

std::string ProgramFilesFolder() {
  const DWORD size = GetEnvironmentVariableA("ProgramFiles", nullptr, 0);
  if (size == 0) return {};
  std::string folder(size, '\0');
  folder.resize(GetEnvironmentVariableA("ProgramFiles", folder.data(), size));
  return folder;
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

void OpenUrlInBrowser(std::string_view url) {
  const std::string command = ReadBrowserCommand();
  const std::string fallback = ProgramFilesFolder() + kInternetExplorer;
  // A quoted program path is taken without the arguments that follow it.
  std::string program;
  if (const size_t open = command.find('"'); open != std::string::npos) {
    const size_t close = command.find('"', open + 1);
    if (close != std::string::npos) program = command.substr(open + 1, close - open - 1);
  } else {
    program = command.empty() ? fallback : command;
  }
  if (!FileExists(program)) program = fallback;
  const std::string parameters(url);
  ShellExecuteA(nullptr, "open", program.c_str(), parameters.c_str(), "", SW_SHOWNORMAL);
}

}  // namespace tk
