#pragma once
// Which class a costume IMG is made for, judged by its header: every IMG of a
// class's template has the same header form and frame count as the class's
// placeholder, and no two classes share both.
#include <optional>

#include "converter/format/byte_buffer.h"
#include "converter/format/img_header.h"

namespace app {

// The class row whose placeholder has this header form and frame count; none
// when no row has, or when more than one has (then the header says nothing).
std::optional<int> ClassRowForHeader(const ImgHeader& header);

// The same for a file's first bytes; none when they hold no whole IMG header.
std::optional<int> ClassRowForHead(ByteView head);

}  // namespace app
