/*
 * Finds a class by comparing an IMG header's form and frame count with each built-in template's
 * placeholder header, answering only when exactly one row matches.
 */
#include "converter/class_detection.h"

#include "converter/class_table.h"
#include "converter/patch_template.h"

namespace app {

std::optional<int> ClassRowForHeader(const ImgHeader& header) {
  std::optional<int> found;
  for (int row = 0; row < ClassCount; ++row) {
    const std::optional<ImgHeader> placeholder = ReadImgHeader(BuiltinTemplate(row).placeholder);
    if (!placeholder || placeholder->form != header.form || placeholder->frameCount != header.frameCount) continue;
    // A second match makes the header ambiguous, so the search stops with none.
    if (found) return std::nullopt;
    found = row;
  }
  return found;
}

std::optional<int> ClassRowForHead(ByteView head) {
  const std::optional<ImgHeader> header = ReadImgHeader(head);
  if (!header) return std::nullopt;
  return ClassRowForHeader(*header);
}

}  // namespace app
