#include "Fonts.h"

#include <FL/Fl.H>
#include <X11/Xft/Xft.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "Backend.h"
#include "Controls.h"
#include "FontFallback.h"

namespace vcl::fltk {

ResolvedFont ResolveFont(const TFont& font, int designPpi, int screenPpi) {
    static std::map<std::string, Fl_Font> faces;
    static Fl_Font next = FL_FREE_FONT;
    // FLTK's Xft names carry the style in their first character.
    const char style = font.Bold() ? ((font.Style & fsItalic) ? 'P' : 'B')
                                   : ((font.Style & fsItalic) ? 'I' : ' ');
    const std::string name = style + fonts::DrawingFamily(font.Name, font.Bold());
    auto it = faces.find(name);
    if (it == faces.end()) {
        static std::deque<std::string> names;  // FLTK keeps the pointer
        Fl::set_font(next, names.emplace_back(name).c_str());
        it = faces.emplace(name, next++).first;
    }
    return {it->second, std::max(1, FontPixelSize(font, designPpi, screenPpi))};
}

ResolvedFont FontOf(const TControl& control) {
    return ResolveFont(control.Font(), control.DesignPixelsPerInch(), Platform().ScreenPixelsPerInch());
}

}  // namespace vcl::fltk

// FLTK opens every face through this, with a family name and a style: bound
// at link time in place of Xft's own (like the stand-ins of
// x11/LibraryStandIns.cpp), it takes the same steps, and then opens only a
// face that can show the text (FontFallback.h). A configuration's strong
// alias or rule may send every family to a symbol font, which a family
// chosen beforehand cannot escape.
extern "C" FcPattern* XftFontMatch(Display* d, int screen, const FcPattern* request, FcResult* result) {
    FcPattern* prepared = FcPatternDuplicate(request);
    if (!prepared) return nullptr;
    FcConfigSubstitute(nullptr, prepared, FcMatchPattern);
    XftDefaultSubstitute(d, screen, prepared);
    FcPattern* match = FcFontMatch(nullptr, prepared, result);
    FcPattern* face = fonts::UsableFace(request, prepared, match);
    FcPatternDestroy(prepared);
    // None shows the text: the backend's check at start ends the program
    // first, unless fonts went away since; then the match is all there is.
    if (!face) return match;
    if (match) FcPatternDestroy(match);
    *result = FcResultMatch;
    return face;
}
