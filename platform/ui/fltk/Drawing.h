// Colours as FLTK draws them, system colours in the classic scheme.
#pragma once

#include <FL/Enumerations.H>

#include "Graphics.h"

namespace vcl::fltk {

Fl_Color Rgb(unsigned rgb);
// A plain colour, or the scheme's entry for a system colour.
Fl_Color ColorOf(TColor c);

}  // namespace vcl::fltk
