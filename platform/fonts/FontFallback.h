// Which installed family shows a font's text: the requested one where this
// system has it, else the first of a short list of look-alikes, else the
// best "sans-serif" match, each taken only if it can show the text.
#pragma once

#include <optional>
#include <string>

namespace fonts {

// The family to draw `requested` in, or nothing when no font here covers
// Latin letters, digits and punctuation (and, for bold text, has a bold face
// or a bold synthesis).
std::optional<std::string> UsableFamily(const std::string& requested, bool bold);

// Whether any font here can show the text; why not, for the message.
bool AnyUsableFont(bool bold);
std::string NoFontReason(bool bold);

}  // namespace fonts
