// Colours, brushes and fonts as GDI objects, and text measured in them.
// The objects are made on first use and kept for the whole run.
#pragma once

#include "WinApi.h"

#include <string_view>

namespace vcl::win32 {

// A system colour names its entry of the scheme in the low byte, as
// GetSysColor numbers them; a plain one is already a COLORREF.
COLORREF ColorRef(TColor color);
HBRUSH BrushOf(TColor color);

// The pixels per inch of the screen's text.
int ScreenPpi();
// The font by name at the screen's pixel size; a negative height asks for
// the character height, a positive one for the cell, as CreateFont does.
HFONT FontFor(const TFont& font, int designPpi);
// The font a control draws with.
HFONT FontOf(const TControl& control);

// The width of one line of text in the font, and the font's height.
TextExtent MeasureLine(const TFont& font, int designPpi, std::string_view text);

}  // namespace vcl::win32
