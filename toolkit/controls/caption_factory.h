#pragma once
// Gives every skinned window attached from now on its real caption parts:
// caption buttons drawn from the toolkit's caption strip and the caption
// icon's picture box. Call once at start-up, after StartToolkit.
namespace tk {

void InstallCaptionParts();

}  // namespace tk
