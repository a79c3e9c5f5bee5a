#pragma once
// How many rounds a leak test runs. Under the 32-bit Wine in qemu every
// Windows call is about ten times slower, so tools/test-win32.sh sets
// TV_EMULATED and the leak tests run a tenth of their rounds there: a leak
// of one object a round still shows, once for every round run.
#include <windows.h>

namespace tvtest {

inline int LeakRounds(int rounds) {
  char value[8] = {};
  const bool emulated = GetEnvironmentVariableA("TV_EMULATED", value, sizeof(value)) > 0;
  return emulated ? rounds / 10 : rounds;
}

}  // namespace tvtest
