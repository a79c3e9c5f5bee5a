#pragma once
// Calls an application's event routine through its typed pointer. Null means
// "no routine": nothing is called and a default value comes back, so callers
// never test for null themselves.
#include <type_traits>
#include <utility>

namespace tk {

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
  return routine(static_cast<Params>(std::forward<Args>(args))...);
}

}  // namespace tk
