/*
 * Maps a result code to the caption of the button that returns it, and an icon code to the left
 * edge of its cell in the icon strip.
 */
#include "toolkit/msgbox/msgbox_tables.h"

namespace tk {

std::string_view ResultCaption(int code) {
  switch (code) {
    case MsgBoxResultOk: return "确认";
    case MsgBoxResultCancel: return "取消";
    case MsgBoxResultAbort: return "放弃";
    case MsgBoxResultRetry: return "重试";
    case MsgBoxResultIgnore: return "忽略";
    case MsgBoxResultYes: return "是";
    case MsgBoxResultNo: return "否";
    default: return {};
  }
}

// Unlisted codes, the error icon's 16 among them, fall to 0, the first cell.
int IconCellX(int iconCode) {
  switch (iconCode) {
    case MsgBoxIconWarning: return 40;
    case MsgBoxIconQuestion: return 80;
    case MsgBoxIconInformation: return 120;
    case MsgBoxIconTick: return 160;
    default: return 0;
  }
}

}  // namespace tk
