// Process entry of TarnwickVelmora.exe. Until the skinned main window exists
// this shows the main form as the form facility makes it (plain windows: the
// class drop-down and the logo on a button-face background; close it with
// Alt+F4), so the program starts and links against the real application code.
#include <windows.h>

#include <string_view>
#include <vector>

#include "app/class_table.h"
#include "data/images/builtin_images.h"
#include "form/form.h"
#include "form/main_form.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  std::vector<std::string_view> classItems;
  for (const app::ClassRow& row : app::ClassTable) classItems.emplace_back(row.item);
  form::Form mainForm;
  const form::MainFormInputs inputs{
      .classItems = classItems, .logo = data::LogoBitmap(), .icon = MAKEINTRESOURCEA(1)};
  if (!mainForm.Load(form::MainFormDesign(inputs), showCommand)) return 1;
  return mainForm.RunMessageLoop();
}
