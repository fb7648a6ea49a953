#include "Drawing.h"

#include <FL/fl_draw.H>

#include "Forms.h"

namespace vcl::fltk {

Fl_Color Rgb(unsigned rgb) { return fl_rgb_color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Fl_Color ColorOf(TColor c) { return Rgb(SchemeRgb(c, Application->ColorScheme())); }

}  // namespace vcl::fltk
