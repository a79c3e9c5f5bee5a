/*
 * Holds one process-wide trace callback, null until SetProgramTrace, and forwards each step only
 * while one is set.
 */
#include "app/program_trace.h"

namespace app {
namespace {

ProgramTrace& Watcher() {
  static ProgramTrace watcher = nullptr;
  return watcher;
}

}  // namespace

void SetProgramTrace(ProgramTrace trace) { Watcher() = trace; }

void TraceStep(std::string_view step) {
  if (Watcher() != nullptr) Watcher()(step);
}

}  // namespace app
