#pragma once
// The message boxes of patch generation, exactly as the user must see them,
// and a name for a box request when it matches one of them in every field.
#include <optional>
#include <string>
#include <string_view>

#include "app/generate_patch.h"

namespace tv_test {

struct PatchBox {
  const char* name;
  std::string_view text;
  int buttonSet;
  std::optional<std::string_view> caption;  // none: the box's default
  int iconCode;
};

inline constexpr PatchBox kPatchBoxes[] = {
    {"missing", "所需替换的IMG文件不存在!请检查文件目录.", 0, "Tarnwick", 16},
    {"confirm", "确认所选的职业,为Img文件所适用的职业？\r\n\r\n如若非本职业Img替换后将发生未知错误！", 4, "询问:", 48},
    {"unreadable", "读取Img文件失败!", 0, "Tarnwick", 16},
    {"template broken", "初始化项目文件失败！", 0, std::nullopt, 16},
    {"written", "生成补丁成功!已保存至桌面。", 0, "Tarnwick", 64},
    {"failed", "生成补丁失败!", 0, "Tarnwick", 16},
};

// "MsgBox <name>" for a known box, every field spelled out otherwise.
inline std::string DescribeBox(const app::MsgBoxRequest& box) {
  for (const PatchBox& known : kPatchBoxes)
    if (box.text == known.text && box.buttonSet == known.buttonSet && box.caption == known.caption &&
        box.iconCode == known.iconCode)
      return std::string("MsgBox ") + known.name;
  return "MsgBox ? text=" + std::string(box.text) + " set=" + std::to_string(box.buttonSet) +
         " caption=" + (box.caption ? std::string(*box.caption) : "(default)") + " icon=" + std::to_string(box.iconCode);
}

}  // namespace tv_test
