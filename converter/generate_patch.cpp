#include "converter/generate_patch.h"

#include <new>

#include "converter/class_table.h"
#include "converter/splice.h"

namespace app {
namespace {

constexpr std::string_view kCaption = "Tarnwick";
constexpr std::string_view kAskCaption = "询问:";
constexpr std::string_view kMissingText = "所需替换的IMG文件不存在!请检查文件目录.";
constexpr std::string_view kConfirmText =
    "确认所选的职业,为Img文件所适用的职业？\r\n\r\n如若非本职业Img替换后将发生未知错误！";
constexpr std::string_view kUnreadableText = "读取Img文件失败!";
constexpr std::string_view kTemplateBrokenText = "初始化项目文件失败！";
constexpr std::string_view kWrittenText = "生成补丁成功!已保存至桌面。";
constexpr std::string_view kFailedText = "生成补丁失败!";

enum class Outcome { Written, Failed, Unreadable, TemplateBroken };

// After the yes: splice and write. The costume is streamed from its open file
// into the output and let go before the outcome box, which may stay up for
// long: the user's editor must be able to save over the file meanwhile.
Outcome WritePatch(PatchServices& services, const FilePath& costumePath, int row, TemplateLookup templates) {
  const PatchTemplate source = templates(row);
  const std::optional<PatchPlan> plan = PlanSplice(source.npk, source.placeholder);
  if (!plan) return Outcome::TemplateBroken;

  // Without a desktop folder the bare name would land in the current folder
  // while the message claims the desktop.
  const FilePath folder = services.DesktopFolder();
  if (folder.empty()) return Outcome::Failed;
  const FilePath target = JoinPath(folder, FileNameFromText(ClassTable[static_cast<std::size_t>(row)].outputFileName));
  switch (services.WritePatch(costumePath, *plan, target)) {
    case PatchFileStatus::Written:
      return Outcome::Written;
    // Splicing nothing in, or a file changing under the copy, would ship a
    // patch without the user's costume.
    case PatchFileStatus::CostumeUnreadable:
    case PatchFileStatus::CostumeChanged:
      return Outcome::Unreadable;
    case PatchFileStatus::TargetFailed:
      break;
  }
  return Outcome::Failed;
}

}  // namespace

void GeneratePatch(PatchServices& services, TemplateLookup templates) noexcept {
  // One path for the whole run: the file whose existence is tested is the
  // file the user confirms and the file that is written.
  const FilePath costumePath = services.CostumePath();
  if (!services.FileExists(costumePath)) {
    services.MsgBox({kMissingText, MsgBoxButtonsOk, kCaption, MsgBoxIconError});
    return;
  }
  if (services.MsgBox({kConfirmText, MsgBoxButtonsYesNo, kAskCaption, MsgBoxIconWarning}) != MsgBoxResultYes) return;

  const int row = services.ClassIndex();
  if (row >= 0 && row < ClassCount) {
    Outcome outcome = Outcome::Failed;
    try {
      outcome = WritePatch(services, costumePath, row, templates);
    } catch (const std::bad_alloc&) {
      // Out of memory on the way: a failed generation like any other.
    }
    switch (outcome) {
      case Outcome::Written:
        services.MsgBox({kWrittenText, MsgBoxButtonsOk, kCaption, MsgBoxIconInformation});
        break;
      case Outcome::Failed:
        services.MsgBox({kFailedText, MsgBoxButtonsOk, kCaption, MsgBoxIconError});
        break;
      case Outcome::Unreadable:
        services.MsgBox({kUnreadableText, MsgBoxButtonsOk, kCaption, MsgBoxIconError});
        return;
      case Outcome::TemplateBroken:
        services.MsgBox({kTemplateBrokenText, MsgBoxButtonsOk, std::nullopt, MsgBoxIconError});
        return;
    }
  }
  services.FocusPathField();
}

}  // namespace app
