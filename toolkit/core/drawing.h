#pragma once
// Stateless drawing routines shared by the window frame and the controls.
#include <optional>
#include <string_view>

#include "toolkit/core/handles.h"
#include "toolkit/core/image.h"

namespace tk {

// Alignment codes 0-5 (near/centre/far; 0-2 at the top, 3-5 centred
// vertically) and effect codes 0-3 (none, shadow up-left, shadow
// down-right, halo).
enum TextAlign : int { AlignTopLeft, AlignTopCentre, AlignTopRight, AlignLeft, AlignCentre, AlignRight };
enum TextEffect : int { EffectNone, EffectShadowUpLeft, EffectShadowDownRight, EffectHalo };

void DrawNineGrid(GpGraphics* graphics, GpImage* image, const RectF& dest, const RectF& centre);

void DrawImageInRect(GpGraphics* graphics, const Ex_Image& image, const RectF& rect, int diameter, ARGB back,
                     int mode, GpImageAttributes* attributes = nullptr, bool fadeEdges = false);

// The caller owns the path.
void CreateRoundRectPath(const RectF& rect, int diameter, PathPtr& path);

// False (and nothing drawn) when the visual style is not available.
bool DrawGlowText(HWND window, HDC dc, std::string_view text, const RectF& rect, int glowSize = 5);

bool IsDarkColour(ARGB colour);

void DrawTextStyled(const RectF& rect, GpGraphics* graphics, std::string_view text, GpFont* font, ARGB colour,
                    int align, int trimming = 0, int hotkeyPrefix = 0, int flags = 0, int effect = EffectNone,
                    std::optional<ARGB> effectColour = std::nullopt);

void DrawHaloText(const RectF& rect, GpGraphics* graphics, const WCHAR* text, GpStringFormat* format, GpFont* font,
                  ARGB colour);

// The one gradient fill of the toolkit: a line brush over rect (wrap mode
// tile-flip-XY) filling {x, y, width - 1, height - 1}. Mode 0 horizontal,
// 1 vertical.
void FillGradient(GpGraphics* graphics, const RectF& rect, ARGB colour1, ARGB colour2, int mode = 1);

}  // namespace tk
