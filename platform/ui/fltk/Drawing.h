// Colours as FLTK draws them, system colours in the scheme given.
#pragma once

#include <FL/Enumerations.H>

#include "Graphics.h"

namespace vcl::fltk {

Fl_Color Rgb(unsigned rgb);
// A plain colour, or the entry of `scheme` for a system colour.
Fl_Color ColorOf(TColor c, TColorScheme scheme);

}  // namespace vcl::fltk
