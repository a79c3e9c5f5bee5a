#pragma once
// The message boxes of patch generation, exactly as the user must see them,
// and a name for a box request when it matches one of them in every field.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "converter/generate_patch.h"
#include "tests/support/call_log.h"

namespace tvtest {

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

// The window half of PatchServices, scripted and logged: the path box's
// text, the drop-down's selection, the answers of the boxes in order (0 once
// used up) and the focus. Base supplies the file half.
template <class Base>
class ScriptedWindowSide : public Base {
 public:
  std::string path;
  int classIndex = 0;
  std::deque<int> answers{5};
  CallLog log;

  std::string PathText() override {
    log.push_back("PathText");
    return path;
  }
  int ClassIndex() override {
    log.push_back("ClassIndex");
    return classIndex;
  }
  int MsgBox(const app::MsgBoxRequest& box) override {
    log.push_back(DescribeBox(box));
    if (answers.empty()) return 0;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void FocusPathField() override { log.push_back("Focus"); }
};

}  // namespace tvtest
