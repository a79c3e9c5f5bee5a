#pragma once
// The program's life step by step, for whoever watches it (the start-up and
// exit tests); nobody does in the shipped program.
#include <string_view>

namespace app {

using ProgramTrace = void (*)(std::string_view step);

// Null: no one watches.
void SetProgramTrace(ProgramTrace trace);
void TraceStep(std::string_view step);

}  // namespace app
