#include "toolkit/window/window_ref.h"

#include "toolkit/window/ex_window.h"
#include "toolkit/window/window_list.h"

namespace tk {

WindowEntry* WindowRef::Resolve() const {
  WindowEntry* entry = EntryAt(FindWindowIndex(handle_));
  if (entry == nullptr || owner_ == nullptr) return entry;
  return (entry->owner == owner_ && owner_->IsAttached()) ? entry : nullptr;
}

int WindowRef::Index() const { return Resolve() != nullptr ? FindWindowIndex(handle_) : 0; }

ControlEntry* ControlRef::Resolve() const {
  const int index = serial_ != 0 ? FindWindowIndex(window_) : 0;
  return ControlEntryAt(index, PositionOfSerial(index, serial_));
}

int ControlRef::WindowIndex() const { return Position() > 0 ? FindWindowIndex(window_) : 0; }

int ControlRef::Position() const { return serial_ != 0 ? PositionOfSerial(FindWindowIndex(window_), serial_) : 0; }

}  // namespace tk
