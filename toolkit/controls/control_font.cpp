/*
 * Holds either nothing, so that get() falls back to the shared DefaultFont, or one font it made
 * itself, which the next Choose or Release frees.
 */
#include "toolkit/controls/control_font.h"

#include "toolkit/core/fonts.h"
#include "toolkit/core/globals.h"

namespace tk {

void ControlFont::Choose(const FontOptions& options) {
  own_.reset();
  if (!options.AnyGiven()) return;
  own_ = CreateFontByName(options.name.value_or(FontFamilyName(DefaultFont)), options.size.value_or(12.0f),
                          options.style.value_or(FontStyleRegular));
}

void ControlFont::Release() { own_.reset(); }

GpFont* ControlFont::get() const { return own_ ? own_.get() : DefaultFont; }

}  // namespace tk
