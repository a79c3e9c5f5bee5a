#include "app/generate_patch.h"

#include <new>

#include "app/class_table.h"
#include "app/splice.h"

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

// Steps 4 to 6: read, splice, write. The costume is mapped only in here: the
// outcome box that follows may stay up for long, and the user's editor must
// be able to save over the file meanwhile.
Outcome WritePatch(PatchServices& services, int row, TemplateLookup templates) {
  const PatchTemplate source = templates(row);
  const ReadResult costume = services.ReadWholeFile(services.PathText());
  if (costume.status == ReadStatus::TooLarge) return Outcome::Failed;
  // Splicing nothing in would drop the placeholder and ship a patch without
  // a costume.
  if (costume.status != ReadStatus::Ok || costume.bytes.empty()) return Outcome::Unreadable;
  // The patch as pieces of the template and the costume: written as they
  // are, never copied into one more buffer of the costume's size.
  const std::optional<std::vector<ByteView>> patch = SplicePieces(source.npk, source.placeholder, costume.bytes.view());
  if (!patch) return Outcome::TemplateBroken;

  // Without a desktop folder the bare name would land in the current folder
  // while the message claims the desktop.
  const std::string folder = services.DesktopFolder();
  const bool written = !folder.empty() && services.WriteWholeFile(folder + ClassTable[static_cast<std::size_t>(row)].outputFileName, *patch);
  return written ? Outcome::Written : Outcome::Failed;
}

}  // namespace

void GeneratePatch(PatchServices& services, TemplateLookup templates) noexcept {
  if (!services.FileExists(services.PathText())) {
    services.MsgBox({kMissingText, MsgBoxButtonsOk, kCaption, MsgBoxIconError});
    return;
  }
  if (services.MsgBox({kConfirmText, MsgBoxButtonsYesNo, kAskCaption, MsgBoxIconWarning}) != MsgBoxResultYes) return;

  const int row = services.ClassIndex();
  if (row >= 0 && row < ClassCount) {
    Outcome outcome = Outcome::Failed;
    try {
      outcome = WritePatch(services, row, templates);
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
