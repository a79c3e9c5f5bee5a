#pragma once
// The form's open-file dialog: a filter written the form's way
// ("description|pattern|description|pattern"), an initial folder, a title,
// and the file name, which holds the chosen path after the dialog closed with
// a choice and is shown preselected when the dialog opens again.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace form {

// "a|b|c|d" as the dialog wants it: "a\0b\0c\0d\0\0". Splits only at single-
// byte '|' characters (a GBK character's second byte may be 0x7C).
std::string DialogFilter(std::string_view formFilter);

class FileDialog {
 public:
  FileDialog(std::string_view name, std::string_view filter);

  std::string_view Name() const { return name_; }
  std::string Filter(std::optional<std::string_view> value = std::nullopt);
  // The folder and the file name as text (GBK: what GBK can show of them),
  // and as the full Unicode paths that the dialog takes and gives.
  std::string InitialFolder(std::optional<std::string_view> value = std::nullopt);
  std::wstring InitialFolderPath(std::optional<std::wstring_view> value = std::nullopt);
  std::string Title(std::optional<std::string_view> value = std::nullopt);
  std::string FileName(std::optional<std::string_view> value = std::nullopt);
  std::wstring FilePath(std::optional<std::wstring_view> value = std::nullopt);

  // Shows the dialog, modal to owner. True when a file was chosen (FileName
  // then holds its path); false when cancelled or failed (nothing changes).
  bool Open(HWND owner);

 private:
  std::string name_;
  std::string filter_;
  std::wstring initialFolder_;
  std::string title_;
  std::wstring fileName_;
};

// The folder of the running program, without a trailing backslash: as text
// (GBK) and in full.
std::string ProgramFolder();
std::wstring ProgramFolderPath();

}  // namespace form
