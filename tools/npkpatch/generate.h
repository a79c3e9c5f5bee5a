#pragma once
// The patch commands of npkpatch: --list and the generation itself.
#include "options.h"

namespace npkpatch {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// One line "npkpatch: <line>" on standard error; kFailed.
int Fail(const std::string& line);

int List();
int Generate(const Request& request);

}  // namespace npkpatch
