#pragma once
// The message boxes of patch generation, exactly as the user must see them,
// and a name for a box request when it matches one of them in every field.
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

#include "converter/file_io.h"
#include "converter/generate_patch.h"
#include "tests/support/call_log.h"

namespace tvtest {

// A path as the program's texts spell it (GBK): for logs and comparisons.
inline std::string GbkText(const app::FilePath& path) {
#ifdef _WIN32
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(936, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  WideCharToMultiByte(936, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
  return text;
#else
  return path.native();
#endif
}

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

  app::FilePath CostumePath() override {
    log.push_back("CostumePath");
    return app::FileNameFromText(path);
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
