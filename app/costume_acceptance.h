#pragma once
// How a costume file reaches the converter: chosen in the file dialog behind
// the browse button, or dropped on the main window. Both test the file's
// header and, when it passes, accept it: its path goes into the path box and
// the generate button becomes usable.
#include <string>

#include "converter/file_io.h"

namespace app {

// The path into the path box (what GBK can show of it), the generate button
// enabled, the full path kept as the last accepted one; and when the file's
// header fits exactly one class, that class chosen in the drop-down.
void AcceptCostumeFile(const FilePath& path);

// The browse button's work: the file dialog, then the test and acceptance.
void RunBrowsePath();

// The drop target's file-drop event: text is the dropped path, or every
// dropped path followed by CR LF, which no header test passes.
void OnCostumeDropped(const std::wstring& text);

}  // namespace app
