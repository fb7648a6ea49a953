// Fonts: the family fontconfig really has for a requested one, and FLTK's
// face for each family and style, at the screen's pixel size. Whatever face
// Xft then matches is checked too (Fonts.cpp).
#pragma once

#include <FL/Enumerations.H>

#include "Graphics.h"

namespace vcl {
class TControl;
}

namespace vcl::fltk {

struct ResolvedFont {
    Fl_Font face;
    int size;  // pixels
};

// The face and pixel size of a font designed at `designPpi` on a screen of
// `screenPpi`.
ResolvedFont ResolveFont(const TFont& font, int designPpi, int screenPpi);
// The font a control draws with, on the screen in use.
ResolvedFont FontOf(const TControl& control);

}  // namespace vcl::fltk
