/*
 * Maps scheme colours and packed 0xRRGGBB values to FLTK's colours.
 */
#include "Drawing.h"

#include <FL/fl_draw.H>

namespace vcl::fltk {

// Red sits in bits 16–23 and blue lowest; higher bits are ignored.
Fl_Color Rgb(unsigned rgb) { return fl_rgb_color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Fl_Color ColorOf(TColor c, TColorScheme scheme) { return Rgb(SchemeRgb(c, scheme)); }

}  // namespace vcl::fltk
