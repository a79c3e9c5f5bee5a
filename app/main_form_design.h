#pragma once
// The program's main form: a 420 x 110 window at (50, 50) and its controls,
// as one table in main_form_design.cpp, for the form facility to make. What
// the table cannot know by itself comes from the program: the drop-down's
// items, the logo, the icon and the event routines.
#include <span>
#include <string_view>

#include "form/form_design.h"

namespace app {

namespace main_form {
// The controls' names, as the program refers to them.
inline constexpr std::string_view TitleLabel = "标签_标题";
inline constexpr std::string_view PathLabel = "标签_路径";
inline constexpr std::string_view PathEdit = "编辑框_路径";
inline constexpr std::string_view BrowseButton = "按钮_浏览";
inline constexpr std::string_view ClassList = "组合框1";
inline constexpr std::string_view GenerateButton = "按钮_生成";
inline constexpr std::string_view TickerViewport = "透明标签1";
inline constexpr std::string_view Logo = "图片框1";
inline constexpr std::string_view ContactLabel = "透明标签2";
inline constexpr std::string_view FileDropTarget = "拖放对象1";
inline constexpr std::string_view CostumeDialog = "通用对话框1";
}  // namespace main_form

struct MainFormInputs {
  std::span<const std::string_view> classItems = {};  // the drop-down's items; the first is chosen
  std::span<const unsigned char> logo = {};            // a 17 x 17 BMP file for the picture box
  LPCSTR icon = nullptr;                               // the program's icon resource
  form::CreatedRoutine onCreated = nullptr;
  form::MouseDownRoutine onTickerPressed = nullptr;  // left button on the ticker label (and its clones)
  form::FileDropRoutine onFileDropped = nullptr;
};

form::FormDesign MainFormDesign(const MainFormInputs& inputs);

}  // namespace app
