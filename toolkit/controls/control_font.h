#pragma once
// The font a control draws its text with: the toolkit's shared default font,
// or a font of its own when any font argument was given at creation.
#include <optional>
#include <string>

#include "toolkit/core/handles.h"

namespace tk {

// Font arguments of a kind's Create; members left alone are "not given".
struct FontOptions {
  std::optional<std::string> name = {};  // default: the default font's family
  std::optional<float> size = {};        // pixels; default 12
  std::optional<int> style = {};         // GDI+ FontStyle bits; default regular
  bool AnyGiven() const { return name || size || style; }
};

class ControlFont {
 public:
  // The default font when no argument is given, else a new font made from
  // the given or default family, size and style.
  void Choose(const FontOptions& options);
  // Back to the shared default font; the own font, if any, is deleted.
  void Release();
  GpFont* get() const;
  bool Owned() const { return own_ != nullptr; }

 private:
  FontPtr own_;  // null: the shared default font, never freed here
};

}  // namespace tk
