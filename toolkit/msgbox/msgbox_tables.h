#pragma once
// The message box's fixed tables: result codes and the captions that carry
// them, the button sets, and where each icon sits in the icon strip.
#include <array>
#include <string_view>

namespace tk {

// Result codes (the Win32 dialog results minus one).
inline constexpr int MsgBoxResultOk = 0;
inline constexpr int MsgBoxResultCancel = 1;
inline constexpr int MsgBoxResultAbort = 2;
inline constexpr int MsgBoxResultRetry = 3;
inline constexpr int MsgBoxResultIgnore = 4;
inline constexpr int MsgBoxResultYes = 5;
inline constexpr int MsgBoxResultNo = 6;
// What a box returns when no push button closed it.
inline constexpr int MsgBoxResultClosed = MsgBoxResultCancel;

// Icon codes: the values of the Win32 message-box icon flags.
inline constexpr int MsgBoxIconError = 16;
inline constexpr int MsgBoxIconQuestion = 32;
inline constexpr int MsgBoxIconWarning = 48;
inline constexpr int MsgBoxIconInformation = 64;
inline constexpr int MsgBoxIconTick = 128;

// Button sets, named after their buttons from left to right.
inline constexpr int MsgBoxButtonsOk = 0;
inline constexpr int MsgBoxButtonsOkCancel = 1;
inline constexpr int MsgBoxButtonsIgnoreRetryAbort = 2;
inline constexpr int MsgBoxButtonsYesNoCancel = 3;
inline constexpr int MsgBoxButtonsYesNo = 4;
inline constexpr int MsgBoxButtonsRetryCancel = 5;

// Buttons per set; slot 0 is the first (rightmost) button.
inline constexpr int MsgBoxButtonCount = 3;
inline constexpr int NoButton = -1;
using ButtonSetCodes = std::array<int, MsgBoxButtonCount>;
// Top of the push buttons above the box's bottom edge, made or moved.
inline constexpr int MsgBoxButtonRise = 36;

// The result codes of a set's first, second and third button (NoButton
// where the set has none; a set outside 0-5 has no button at all).
constexpr ButtonSetCodes ButtonSetOf(int set) {
  switch (set) {
    case MsgBoxButtonsOk: return {MsgBoxResultOk, NoButton, NoButton};
    case MsgBoxButtonsOkCancel: return {MsgBoxResultCancel, MsgBoxResultOk, NoButton};
    case MsgBoxButtonsIgnoreRetryAbort: return {MsgBoxResultAbort, MsgBoxResultRetry, MsgBoxResultIgnore};
    case MsgBoxButtonsYesNoCancel: return {MsgBoxResultCancel, MsgBoxResultNo, MsgBoxResultYes};
    case MsgBoxButtonsYesNo: return {MsgBoxResultNo, MsgBoxResultYes, NoButton};
    case MsgBoxButtonsRetryCancel: return {MsgBoxResultCancel, MsgBoxResultRetry, NoButton};
    default: return {NoButton, NoButton, NoButton};
  }
}

// The caption that carries a result code; empty outside 0-6.
std::string_view ResultCaption(int code);

// The icon strip is five 40 x 40 cells in a row.
inline constexpr int IconCellSize = 40;
// Left edge of the cell of an icon code (any unknown non-zero code: the
// error cell).
int IconCellX(int iconCode);

}  // namespace tk
