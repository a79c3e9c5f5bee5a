#include "toolkit/window/caption_parts.h"

#include <vector>

namespace tk {
namespace {

CaptionFactory& Installed() {
  static CaptionFactory factory;
  return factory;
}

// Calls into the controls under way (UI thread only).
int& CallDepth() {
  static int depth = 0;
  return depth;
}

// Parts let go while a call was under way.
std::vector<std::unique_ptr<CaptionPart>>& KeptParts() {
  static std::vector<std::unique_ptr<CaptionPart>> parts;
  return parts;
}

}  // namespace

void InstallCaptionFactory(const CaptionFactory& factory) { Installed() = factory; }

const CaptionFactory& InstalledCaptionFactory() { return Installed(); }

ControlCallScope::ControlCallScope() { ++CallDepth(); }

ControlCallScope::~ControlCallScope() {
  if (--CallDepth() != 0) return;
  // Taken out first: a part's destructor may open a scope of its own.
  std::vector<std::unique_ptr<CaptionPart>> parts = std::move(KeptParts());
  KeptParts().clear();
}

void ReleaseCaptionPart(std::unique_ptr<CaptionPart> part) {
  if (part != nullptr && CallDepth() > 0) KeptParts().push_back(std::move(part));
}

}  // namespace tk
