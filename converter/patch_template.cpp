/*
 * Pairs each built-in row's NPK template with its placeholder IMG.
 */
#include "converter/patch_template.h"

#include "data/templates/builtin_templates.h"

namespace app {

PatchTemplate BuiltinTemplate(int row) { return {data::TemplateNpk(row), data::TemplatePlaceholder(row)}; }

}  // namespace app
