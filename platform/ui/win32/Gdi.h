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

// The pixels per inch of the system's screen: the primary monitor's when
// the session began.
int ScreenPpi();
// The pixels per inch of the monitor the control's form is on (FormPeer.cpp);
// the system's before its window exists.
int ScreenPpiOf(const TControl& control);

// The font by name at its pixel size on a screen of `screenPpi`; a negative
// height asks for the character height, a positive one for the cell, as
// CreateFont does. Where the system gives a face that cannot be had at that
// height (a bitmap face, or another height), a scalable face of the same
// metrics stands in: Microsoft Sans Serif, else MS Shell Dlg 2 (Tahoma),
// else the system's message font.
HFONT FontFor(const TFont& font, int designPpi, int screenPpi);
// The font a control draws with, on its form's screen.
HFONT FontOf(const TControl& control);

// The width of one line of text in the font, and the font's height. The
// width is where the drawn text ends, which may be past its advance (the
// last letter's overhang), and a pixel more: a label as wide as its text
// cuts no letter.
TextExtent MeasureLine(const TFont& font, int designPpi, int screenPpi, std::string_view text);

}  // namespace vcl::win32
