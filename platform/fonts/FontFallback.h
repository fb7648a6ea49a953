// Which installed family shows a font's text: the requested one where this
// system has it, else the first of a short list of look-alikes, else the
// best "sans-serif" match, each taken only if it can show the text; and
// whether the face fontconfig matches for a request can, or which instead.
#pragma once

#include <fontconfig/fontconfig.h>

#include <optional>
#include <string>

namespace fonts {

// The family to draw `requested` in, or nothing when no font here covers
// Latin letters, digits and punctuation (and, for bold text, has a bold face
// or a bold synthesis).
std::optional<std::string> UsableFamily(const std::string& requested, bool bold);
// The family to draw in, asked once for each request: UsableFamily's, else
// "sans" (a backend's start makes sure that some font can show the text).
const std::string& DrawingFamily(const std::string& requested, bool bold);

// The face to open for `request` (before substitution), given `prepared`
// (the request after the configuration's substitutions and the defaults,
// as the drawing library makes them) and `match`, fontconfig's match for
// it: the match where it shows the text (in bold, for a bold request),
// else the first face of fontconfig's own order for the request that does,
// else nothing. A configuration's strong alias or match rule applies to a
// family name whatever the program asks for: this keeps it from putting a
// symbol font in the captions. The caller destroys what it gets.
FcPattern* UsableFace(const FcPattern* request, FcPattern* prepared, FcPattern* match);

// Whether any font here can show the text; why not, for the message.
bool AnyUsableFont(bool bold);
std::string NoFontReason(bool bold);

}  // namespace fonts
