/*
 * A macro declares each row's four externs. A second macro with the same name then builds a Row
 * from them, and Rows keeps all twelve rows in a function-local static. TemplateNpk and
 * TemplatePlaceholder check the row before indexing and otherwise return an empty span.
 */
#include "data/templates/builtin_templates.h"

#include <array>
#include <cstddef>

// Arrays made by tv_embed from 00.npk ... 11.img.
#define TV_TEMPLATE_ROW(n)                        \
  extern const unsigned char kTemplateNpk##n[];   \
  extern const std::size_t kTemplateNpk##n##Size; \
  extern const unsigned char kPlaceholderImg##n[]; \
  extern const std::size_t kPlaceholderImg##n##Size;
TV_TEMPLATE_ROW(00)
TV_TEMPLATE_ROW(01)
TV_TEMPLATE_ROW(02)
TV_TEMPLATE_ROW(03)
TV_TEMPLATE_ROW(04)
TV_TEMPLATE_ROW(05)
TV_TEMPLATE_ROW(06)
TV_TEMPLATE_ROW(07)
TV_TEMPLATE_ROW(08)
TV_TEMPLATE_ROW(09)
TV_TEMPLATE_ROW(10)
TV_TEMPLATE_ROW(11)
#undef TV_TEMPLATE_ROW

namespace data {
namespace {

struct Row {
  Bytes npk, placeholder;
};

// Redefined after the #undef; ## pastes the two digits, so row 07 names kTemplateNpk07 and
// kTemplateNpk07Size.
#define TV_TEMPLATE_ROW(n) \
  Row{{kTemplateNpk##n, kTemplateNpk##n##Size}, {kPlaceholderImg##n, kPlaceholderImg##n##Size}}

// Built on first use: the sizes are constants of other translation units.
const std::array<Row, 12>& Rows() {
  static const std::array<Row, 12> rows = {
      TV_TEMPLATE_ROW(00), TV_TEMPLATE_ROW(01), TV_TEMPLATE_ROW(02), TV_TEMPLATE_ROW(03),
      TV_TEMPLATE_ROW(04), TV_TEMPLATE_ROW(05), TV_TEMPLATE_ROW(06), TV_TEMPLATE_ROW(07),
      TV_TEMPLATE_ROW(08), TV_TEMPLATE_ROW(09), TV_TEMPLATE_ROW(10), TV_TEMPLATE_ROW(11),
  };
  return rows;
}

#undef TV_TEMPLATE_ROW

// Rows -1 and 12 give false, so Rows() is never indexed outside its twelve entries.
bool InRange(int row) { return row >= 0 && row < 12; }

}  // namespace

Bytes TemplateNpk(int row) { return InRange(row) ? Rows()[static_cast<std::size_t>(row)].npk : Bytes(); }
Bytes TemplatePlaceholder(int row) {
  return InRange(row) ? Rows()[static_cast<std::size_t>(row)].placeholder : Bytes();
}

}  // namespace data
