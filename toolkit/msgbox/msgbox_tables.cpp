#include "toolkit/msgbox/msgbox_tables.h"

namespace tk {

ButtonSetCodes ButtonSetOf(int set) {
  switch (set) {
    case 0: return {MsgBoxResultOk, NoButton, NoButton};
    case 1: return {MsgBoxResultCancel, MsgBoxResultOk, NoButton};
    case 2: return {MsgBoxResultAbort, MsgBoxResultRetry, MsgBoxResultIgnore};
    case 3: return {MsgBoxResultCancel, MsgBoxResultNo, MsgBoxResultYes};
    case 4: return {MsgBoxResultNo, MsgBoxResultYes, NoButton};
    case 5: return {MsgBoxResultCancel, MsgBoxResultRetry, NoButton};
    default: return {NoButton, NoButton, NoButton};
  }
}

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
