#pragma once
// npkpatch --check: an NPK archive's index and digest, entry by entry.
#include <string>

namespace npkpatch {

// 0 when the archive is consistent, 1 otherwise or when it cannot be read.
int Check(const std::string& path);

}  // namespace npkpatch
