#pragma once
// Patch generation: the generate button's whole run, from the path in the
// path box to the archive on the desktop. It talks to the world only through
// PatchServices, an interface: the program has the one implementation
// (MainWindowPatchServices), the tests their own.
#include <optional>
#include <string>
#include <string_view>

#include "converter/patch_file.h"
#include "converter/patch_template.h"
#include "converter/splice.h"

namespace app {

// The button sets, icon codes and result codes of the toolkit's message box
// that patch generation uses. The box's own tables are not for this
// platform-free code to include; the program, which sees both, checks these
// against them when it compiles.
inline constexpr int MsgBoxButtonsOk = 0;     // "确认"
inline constexpr int MsgBoxButtonsYesNo = 4;  // "是" (5), "否" (6)
inline constexpr int MsgBoxIconError = 16;
inline constexpr int MsgBoxIconWarning = 48;
inline constexpr int MsgBoxIconInformation = 64;
inline constexpr int MsgBoxResultYes = 5;

struct MsgBoxRequest {
  std::string_view text;
  int buttonSet = MsgBoxButtonsOk;
  std::optional<std::string_view> caption;  // none: the box's own default caption
  int iconCode = 0;
};

class PatchServices {
 public:
  virtual ~PatchServices() = default;

  // ---- the main window --------------------------------------------------------
  // The costume the path box names: the accepted file's full path while the
  // box still shows what acceptance put there, else the box's text.
  virtual FilePath CostumePath() = 0;
  virtual int ClassIndex() = 0;                 // the drop-down's selection, -1 for none
  virtual int MsgBox(const MsgBoxRequest& box) = 0;  // modal to the main window; the result code
  virtual void FocusPathField() = 0;

  // ---- files --------------------------------------------------------------------
  virtual bool FileExists(const FilePath& path) = 0;
  // Creates or replaces `target` with the patch that `plan` makes with the
  // costume file (see WritePatchFile); the costume is let go on return.
  virtual PatchFileStatus WritePatch(const FilePath& costumePath, const PatchPlan& plan, const FilePath& target) = 0;
  // Empty when unknown.
  virtual FilePath DesktopFolder() = 0;
};

using TemplateLookup = PatchTemplate (*)(int row);

// One run; keeps nothing between runs. `templates` is replaceable for tests.
void GeneratePatch(PatchServices& services, TemplateLookup templates = &BuiltinTemplate) noexcept;

}  // namespace app
