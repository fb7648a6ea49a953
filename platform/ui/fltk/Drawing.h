// Colours as FLTK draws them, system colours in the scheme in force.
#pragma once

#include <FL/Enumerations.H>

#include "Graphics.h"

namespace vcl::fltk {

Fl_Color Rgb(unsigned rgb);
// A plain colour, or the entry of the scheme in force for a system colour.
Fl_Color ColorOf(TColor c);

}  // namespace vcl::fltk
