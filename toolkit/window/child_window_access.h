#pragma once
// What the application says of a real child window of a skinned window
// that the window's class cannot tell a screen reader: a label that is a
// link, a picture, a name, a value, whether it is in view, a default
// action. Whatever it leaves out is the class's own (a combo box with its
// selection as value, an edit box, a button, otherwise static text).
//
// The description is found the same way whether a client reaches the child
// through its skinned window's object or asks the child itself (as readers
// do for its focus events): the child answers WM_GETOBJECT with the same
// object. The routines are asked inside a client's call: they read and
// answer, and must not send messages or change anything. A default action
// runs later, from the skinned window's queue, once the input gate allows.
#include <string>
#include <string_view>

#include "toolkit/core/gdiplus_api.h"

namespace tk {

using ChildTextRoutine = std::string (*)(HWND child);  // GBK
using ChildInViewRoutine = bool (*)(HWND child);
using ChildActionRoutine = void (*)(HWND child);
using ChildTargetRoutine = HWND (*)(HWND child);

struct ChildWindowAccess {
  LONG role = 0;                       // 0: the class's
  std::string_view name = {};          // GBK; empty: nameOf's, else the window's text
  ChildTextRoutine nameOf = nullptr;
  ChildTextRoutine valueOf = nullptr;  // null: the class's value
  // Out of view (scrolled out of its strip, say): offscreen and invisible,
  // and its default action is refused. Null: in view.
  ChildInViewRoutine inView = nullptr;
  ChildActionRoutine action = nullptr;  // its own default action; null: none
  // For a child that acts through another window (a strip through the
  // caption it shows): that window, decided when the client asks, whose
  // action then runs; null when there is none now.
  ChildTargetRoutine actsOn = nullptr;
  std::string_view actionName = {};  // GBK, what the action is called
};

// access must outlive the window (a table of the application's); null
// gives the child back to its class. The child lets go of it when it is
// destroyed.
void SetChildWindowAccess(HWND child, const ChildWindowAccess* access);
const ChildWindowAccess* ChildWindowAccessOf(HWND child);

}  // namespace tk
