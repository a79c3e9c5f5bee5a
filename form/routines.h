#pragma once
// The form's event routines. Each event has its own typed signature; null
// means "no routine", and CallRoutine then returns without calling anything.
#include <string>
#include <type_traits>
#include <utility>

namespace form {

class Control;

// The form's "created" event: runs once, before the form is first shown.
using CreatedRoutine = void (*)();
// Left mouse button pressed on a label; source is the label that was pressed
// (a clone raises it with itself as the source).
using MouseDownRoutine = void (*)(Control& source);
// Files dropped: one path, or every path followed by CR LF when several.
using FileDropRoutine = void (*)(const std::string& text);

template <class R, class... Params, class... Args>
R CallRoutine(R (*routine)(Params...), Args&&... args) {
  static_assert(sizeof...(Params) == sizeof...(Args), "wrong number of routine arguments");
  if (routine == nullptr) {
    if constexpr (std::is_void_v<R>) {
      return;
    } else {
      return R{};
    }
  }
  return routine(std::forward<Args>(args)...);
}

}  // namespace form
