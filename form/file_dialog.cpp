/*
 * Holds the settings of one open-file dialog and shows it. Each property method stores a value
 * when given one and returns the stored field. Open reads the fields at call time and turns the
 * form's bar-separated filter into the zero-separated wide block the dialog takes. It then writes
 * the chosen path back into the same field that preselected it.
 */
#include "form/file_dialog.h"

#include <commdlg.h>
#include <shlwapi.h>

#include <vector>

#include "encoding/gbk_bytes.h"
#include "toolkit/core/text.h"

namespace form {

std::string DialogFilter(std::string_view formFilter) {
  std::string out;
  for (size_t i = 0; i < formFilter.size(); ++i) {
    const char c = formFilter[i];
    // GBK's rule, not the system's: a trail byte may be '|' on no system.
    if (encoding::IsGbkLeadByte(static_cast<unsigned char>(c)) && i + 1 < formFilter.size()) {
      out += c;
      // The trail byte is copied unchanged, so a 0x7C trail byte never becomes a separator. A lead
      // byte that is the last byte falls to the else branch and is copied as is.
      out += formFilter[++i];
    } else {
      out += c == '|' ? '\0' : c;
    }
  }
  out += '\0';
  // The list must end in two zeros. "a|b" is "a\0b\0" here and gets one more zero, "a|b|" already
  // ends in two, and an empty filter becomes exactly two zeros.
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
std::string FileDialog::Title(std::optional<std::string_view> value) { return Property(title_, value); }

namespace {

std::wstring WidePath(std::wstring& field, std::optional<std::wstring_view> value) {
  if (value) field = std::wstring(*value);
  return field;
}

// Narrow text is widened on the way in. The result is the narrowed field, so a path that GBK
// cannot show comes back only in part.
std::string TextPath(std::wstring& field, std::optional<std::string_view> value) {
  if (value) field = tk::ToWideString(*value);
  return tk::ToNarrow(field.c_str());
}

}  // namespace

std::string FileDialog::InitialFolder(std::optional<std::string_view> value) {
  return TextPath(initialFolder_, value);
}
std::wstring FileDialog::InitialFolderPath(std::optional<std::wstring_view> value) {
  return WidePath(initialFolder_, value);
}
std::string FileDialog::FileName(std::optional<std::string_view> value) { return TextPath(fileName_, value); }
std::wstring FileDialog::FilePath(std::optional<std::wstring_view> value) { return WidePath(fileName_, value); }

bool FileDialog::Open(HWND owner) {
  // The filter's zero separators survive: converted as one counted block.
  const std::string narrowFilter = DialogFilter(filter_);
  std::wstring filter = tk::ToWideString(std::string_view(narrowFilter.data(), narrowFilter.size()), true);
  const std::wstring title = tk::ToWideString(title_);
  std::vector<wchar_t> file(32768, L'\0');
  // At most 32767 characters are copied, so the buffer's last character stays zero and the name is
  // terminated.
  fileName_.copy(file.data(), file.size() - 1);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  // Two characters are only the terminating zeros of an empty filter, and the dialog is then given
  // no filter.
  dialog.lpstrFilter = filter.size() > 2 ? filter.c_str() : nullptr;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = initialFolder_.empty() ? nullptr : initialFolder_.c_str();
  dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
  // The working folder stays where it was: nothing else should depend on
  // where the user last looked.
  dialog.Flags = OFN_EXPLORER | OFN_ENABLESIZING | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&dialog)) return false;
  // Read up to the first zero: without multi-select the buffer holds one path.
  fileName_ = file.data();
  return true;
}

std::wstring ProgramFolderPath() {
  std::vector<wchar_t> path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      const std::wstring full(path.data(), length);
      // For "C:\Tools\app.exe" the last separator is at 8 and the folder is "C:\Tools". A module
      // path without a separator gives an empty result.
      const std::size_t separator = full.find_last_of(L"\\/");
      if (separator == std::wstring::npos) return {};
      // A drive's root keeps its backslash ("C:\").
      return full.substr(0, separator == 2 && full[1] == L':' ? 3 : separator);
    }
    // A length equal to the size means the path was cut off, so the buffer grows 260, 520, 1040
    // characters and so on until the path fits.
    path.resize(path.size() * 2);
  }
}

std::string ProgramFolder() { return tk::ToNarrow(ProgramFolderPath().c_str()); }

}  // namespace form
