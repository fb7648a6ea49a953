// Drawing in the classic scheme: colours, bevels, and a line of text with
// its accelerator letter underlined.
#pragma once

#include <FL/Enumerations.H>

#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Fonts.h"
#include "Graphics.h"

namespace vcl::fltk {

inline constexpr unsigned kFace = 0xD4D0C8, kHighlight = 0xFFFFFF, kShadow = 0x808080,
                          kDarkShadow = 0x404040, kText = 0x000000;

Fl_Color Rgb(unsigned rgb);
// A plain colour, or the scheme's entry for a system colour.
Fl_Color ColorOf(TColor c);

// A one-pixel frame: `topLeft` on the top and left edges, `bottomRight` on
// the others.
void DrawBevel(int x, int y, int w, int h, unsigned topLeft, unsigned bottomRight);
// A panel's rings, as the core lists them, inside the box x, y, w, h.
void DrawBevelRings(const std::vector<TBevelRing>& rings, int x, int y, int w, int h);

// One line of text with its top at `top`; with `accel`, the "&" marks are
// taken out and the accelerator letter is underlined.
void DrawText(const std::string& caption, bool accel, const ResolvedFont& font, Fl_Color color,
              int left, int top);

}  // namespace vcl::fltk
