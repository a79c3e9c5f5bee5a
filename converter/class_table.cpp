/*
 * Lists each class's drop-down text and output patch name, indexed like the built-in template
 * layouts.
 */
#include "converter/class_table.h"

#include "converter/format/template_layout.h"

namespace app {

// Template row = class index: one built-in template for every class.
static_assert(TemplateLayouts.size() == ClassCount);

// Row index is both the drop-down index and the template row, so moving a row here alone pairs it
// with another class's template.
const std::array<ClassRow, ClassCount> ClassTable = {{
    {"鬼剑士(男)", "sprite(鬼剑士无时装修改补丁).NPK"},
    {"鬼剑士(女)", "sprite(女鬼剑无时装修改补丁).NPK"},
    {"格斗家(男)", "sprite(男格斗无时装修改补丁).NPK"},
    {"格斗家(女)", "sprite(女格斗无时装修改补丁).NPK"},
    {"神枪手(男)", "sprite(男枪手无时装修改补丁).NPK"},
    {"神枪手(女)", "sprite(女枪手无时装修改补丁).NPK"},
    {"魔法师(男)", "sprite(男法师无时装修改补丁).NPK"},
    {"魔法师(女)", "sprite(女法师无时装修改补丁).NPK"},
    {"黑暗武士", "sprite(黑暗武士无时装修改补丁).NPK"},
    {"缔造者", "sprite(缔造者无时装修改补丁).NPK"},
    {"暗夜使者", "sprite(暗夜使者无时装修改补丁).NPK"},
    {"圣职者", "sprite(圣职者无时装修改补丁).NPK"},
}};

}  // namespace app
