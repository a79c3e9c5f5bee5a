/*
 * Ex_StringFormat owns one GDI+ string format. CreateTypographic or Copy creates it, the setters
 * change it, and Delete, Destroy or the destructor free it. Each setter returns 1 only when GDI+
 * reports Ok, and 0 otherwise.
 */
#include "toolkit/core/string_format.h"

namespace tk {

Ex_StringFormat::~Ex_StringFormat() = default;

void Ex_StringFormat::Destroy() { Delete(); }

Ex_StringFormat Ex_StringFormat::Copy() const {
  Ex_StringFormat copy;
  if (handle_) GdipCloneStringFormat(handle_.get(), Out(copy.handle_));
  return copy;
}

void Ex_StringFormat::Delete() { handle_.reset(); }

void Ex_StringFormat::CreateTypographic() {
  // The generic format is GDI+'s own shared object: work on a clone.
  GpStringFormat* generic = nullptr;
  // Cleared first, so a failed lookup or clone leaves no format rather than the old one.
  handle_.reset();
  if (GdipStringFormatGetGenericTypographic(&generic) == Ok && generic) GdipCloneStringFormat(generic, Out(handle_));
}

int Ex_StringFormat::SetAlign(int alignment) {
  return GdipSetStringFormatAlign(handle_.get(), static_cast<StringAlignment>(alignment)) == Ok ? 1 : 0;
}

int Ex_StringFormat::SetTrimming(int trimming) {
  return GdipSetStringFormatTrimming(handle_.get(), static_cast<StringTrimming>(trimming)) == Ok ? 1 : 0;
}

int Ex_StringFormat::SetHotkeyPrefix(int prefix) {
  return GdipSetStringFormatHotkeyPrefix(handle_.get(), prefix) == Ok ? 1 : 0;
}

int Ex_StringFormat::SetFlags(int flags) { return GdipSetStringFormatFlags(handle_.get(), flags) == Ok ? 1 : 0; }

int Ex_StringFormat::GetAlign() const {
  StringAlignment alignment = StringAlignmentNear;
  // Without a format, or when the query fails, the result is StringAlignmentNear (0).
  if (handle_) GdipGetStringFormatAlign(handle_.get(), &alignment);
  return static_cast<int>(alignment);
}

}  // namespace tk
