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

enum class Next { FocusPath, Stop };

void ShowFailed(PatchServices& services) {
  services.MsgBox({kFailedText, MsgBoxButtonsOk, kCaption, MsgBoxIconError});
}

// Steps 4 to 7: read, splice, write, report. The costume and the patch
// pieces live in here, so they are gone before the focus moves.
Next MakePatch(PatchServices& services, int row, TemplateLookup templates) {
  const PatchTemplate source = templates(row);
  const ReadResult costume = services.ReadWholeFile(services.PathText());
  if (costume.status == ReadStatus::TooLarge) {
    ShowFailed(services);
    return Next::FocusPath;
  }
  // Splicing nothing in would drop the placeholder and ship a patch without
  // a costume.
  if (costume.status != ReadStatus::Ok || costume.bytes.empty()) {
    services.MsgBox({kUnreadableText, MsgBoxButtonsOk, kCaption, MsgBoxIconError});
    return Next::Stop;
  }
  // The patch as pieces of the template and the costume: written as they
  // are, never copied into one more buffer of the costume's size.
  const std::optional<std::vector<ByteView>> patch = SplicePieces(source.npk, source.placeholder, costume.bytes.view());
  if (!patch) {
    services.MsgBox({kTemplateBrokenText, MsgBoxButtonsOk, std::nullopt, MsgBoxIconError});
    return Next::Stop;
  }

  // Without a desktop folder the bare name would land in the current folder
  // while the message claims the desktop.
  const std::string folder = services.DesktopFolder();
  const bool written = !folder.empty() && services.WriteWholeFile(folder + ClassTable[row].outputFileName, *patch);
  if (written)
    services.MsgBox({kWrittenText, MsgBoxButtonsOk, kCaption, MsgBoxIconInformation});
  else
    ShowFailed(services);
  return Next::FocusPath;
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
    Next next = Next::FocusPath;
    try {
      next = MakePatch(services, row, templates);
    } catch (const std::bad_alloc&) {
      ShowFailed(services);
    }
    if (next == Next::Stop) return;
  }
  services.FocusPathField();
}

}  // namespace app
