#pragma once
// The twelve character classes: drop-down item, template row (same index)
// and the name of the patch written for the class. Texts are GBK.
#include <array>

namespace app {

inline constexpr int ClassCount = 12;

struct ClassRow {
  const char* item;            // drop-down text, e.g. "鬼剑士(男)"
  const char* outputFileName;  // e.g. "sprite(鬼剑士无时装修改补丁).NPK"
};

extern const std::array<ClassRow, ClassCount> ClassTable;

}  // namespace app
