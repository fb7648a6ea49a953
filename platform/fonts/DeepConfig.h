// fontconfig's configuration, read once before anything else asks for a
// font, on a stack of its own: a chain of <include>s too deep for it ends
// the program with one line on stderr and status 1, not a silent crash,
// whatever the resource limits.
#pragma once

namespace fonts {

void LoadConfiguration();

}  // namespace fonts
