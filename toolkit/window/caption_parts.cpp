#include "toolkit/window/caption_parts.h"

namespace tk {
namespace {

CaptionFactory& Installed() {
  static CaptionFactory factory;
  return factory;
}

}  // namespace

void InstallCaptionFactory(const CaptionFactory& factory) { Installed() = factory; }

const CaptionFactory& InstalledCaptionFactory() { return Installed(); }

}  // namespace tk
