#include "form/file_dialog.h"

#include <commdlg.h>
#include <shlwapi.h>

#include <vector>

namespace form {

std::string DialogFilter(std::string_view formFilter) {
  std::string out;
  for (size_t i = 0; i < formFilter.size(); ++i) {
    const char c = formFilter[i];
    if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < formFilter.size()) {
      out += c;
      out += formFilter[++i];
    } else {
      out += c == '|' ? '\0' : c;
    }
  }
  out += '\0';
  if (out.size() < 2 || out[out.size() - 2] != '\0') out += '\0';
  return out;
}

FileDialog::FileDialog(std::string_view name, std::string_view filter) : name_(name), filter_(filter) {}

namespace {

std::string Property(std::string& field, std::optional<std::string_view> value) {
  if (value) field = std::string(*value);
  return field;
}

}  // namespace

std::string FileDialog::Filter(std::optional<std::string_view> value) { return Property(filter_, value); }
std::string FileDialog::InitialFolder(std::optional<std::string_view> value) {
  return Property(initialFolder_, value);
}
std::string FileDialog::Title(std::optional<std::string_view> value) { return Property(title_, value); }
std::string FileDialog::FileName(std::optional<std::string_view> value) { return Property(fileName_, value); }

bool FileDialog::Open(HWND owner) {
  const std::string filter = DialogFilter(filter_);
  std::vector<char> file(32768, '\0');
  fileName_.copy(file.data(), file.size() - 1);

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.size() > 2 ? filter.c_str() : nullptr;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = initialFolder_.empty() ? nullptr : initialFolder_.c_str();
  dialog.lpstrTitle = title_.empty() ? nullptr : title_.c_str();
  // The working folder stays where it was: nothing else should depend on
  // where the user last looked.
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&dialog)) return false;
  fileName_ = file.data();
  return true;
}

std::string ProgramFolder() {
  std::vector<char> path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      // Knows that a GBK character's second byte may look like a backslash.
      PathRemoveFileSpecA(path.data());
      return path.data();
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace form
