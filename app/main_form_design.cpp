/*
 * Turns the program's inputs into the main form's design table. Only the class drop-down, the link
 * strip's viewport and the logo are shown as they are. The hidden controls lend their place and
 * text to the drawn controls laid over them when the form is created.
 */
#include "app/main_form_design.h"

#include "version/tv_version.h"

namespace app {

namespace {

// The two plain labels share one dark green that reads well on the light
// green skin; the link-like labels are the contact link's blue.
constexpr COLORREF LabelColour = RGB(0x1E, 0x4D, 0x2B);
constexpr COLORREF LinkColour = RGB(0x09, 0x9D, 0xC6);
// Only the underline is set; every other font field keeps its default.
constexpr form::FontDesign LinkFont{.underline = true};

}  // namespace

// The title joins TV_VERSION_TEXT by literal concatenation, so that macro must expand to a string
// literal.
form::FormDesign MainFormDesign(const MainFormInputs& in) {
  using enum form::ControlKind;
  using namespace main_form;
  // Names must match main_form exactly: OnMainFormCreated looks up each pair's control and the
  // class list by name, and lays no drawn controls if any one is missing.
  return {
      .title = "TarnwickVelmora V" TV_VERSION_TEXT,
      .geometry = {50, 50, 420, 110},
      .icon = in.icon,
      .onCreated = in.onCreated,
      .controls = {
          {.name = TitleLabel, .kind = Label, .geometry = {9, 8, 320, 16}, .visible = false,
           .textColour = LabelColour},
          {.name = PathLabel, .kind = Label, .geometry = {9, 29, 96, 20}, .text = "拼合后的时装Img:",
           .visible = false, .textColour = LabelColour},
          {.name = PathEdit, .kind = EditBox, .geometry = {106, 29, 205, 20},
           .text = "可以将欲替换的Img拖入到此窗口内", .visible = false, .tabStop = true},
          {.name = BrowseButton, .kind = PushButton, .geometry = {315, 29, 97, 20}, .text = "选择Img文件",
           .visible = false, .tabStop = true},
          {.name = ClassList, .kind = DropDownList, .geometry = {10, 56, 92, 20}, .tabStop = true,
           .items = in.classItems, .selection = 0},
          {.name = GenerateButton, .kind = PushButton, .geometry = {105, 56, 307, 20},
           .text = "生成无时装补丁(Kb级)", .visible = false, .tabStop = true, .disabled = true},
          {.name = TickerViewport, .kind = TransparentLabel, .geometry = {11, 83, 245, 14}, .tabStop = true,
           .textColour = LinkColour, .cursor = IDC_HAND, .font = LinkFont, .onLeftButtonDown = in.onTickerPressed},
          {.name = Logo, .kind = PictureBox, .geometry = {264, 83, 17, 17}, .picture = in.logo},
          {.name = ContactLabel, .kind = TransparentLabel, .geometry = {282, 83, 130, 16},
           .text = "收听[Tarnwick]微博", .visible = false, .textColour = LinkColour, .font = LinkFont},
          {.name = FileDropTarget, .kind = DropTarget, .onFileDrop = in.onFileDropped},
          {.name = CostumeDialog, .kind = FileDialog, .text = "(*img)|*.img"},
      }};
}

}  // namespace app
