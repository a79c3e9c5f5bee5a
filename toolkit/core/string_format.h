#pragma once
// Ex_StringFormat: one owned GDI+ string format for text drawing and measuring.
#include "toolkit/core/handles.h"

namespace tk {

class Ex_StringFormat {
 public:
  Ex_StringFormat() = default;
  ~Ex_StringFormat();
  Ex_StringFormat(Ex_StringFormat&&) noexcept = default;
  Ex_StringFormat& operator=(Ex_StringFormat&&) noexcept = default;
  Ex_StringFormat(const Ex_StringFormat&) = delete;
  Ex_StringFormat& operator=(const Ex_StringFormat&) = delete;

  // Operations in the order of their slots.
  void Destroy();
  Ex_StringFormat Copy() const;  // an independent clone of the format
  void Delete();                 // a second call does nothing
  void CreateTypographic();
  int SetAlign(int alignment);
  int SetTrimming(int trimming);
  int SetHotkeyPrefix(int prefix);
  int SetFlags(int flags);
  int GetAlign() const;
  GpStringFormat* Handle() const { return handle_.get(); }

 private:
  StringFormatPtr handle_;
};

}  // namespace tk
