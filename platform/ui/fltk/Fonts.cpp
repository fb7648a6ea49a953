#include "Fonts.h"

#include <FL/Fl.H>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>

#include "Backend.h"
#include "Controls.h"

namespace vcl::fltk {
namespace {

// The family fontconfig really has for a requested one, with fall-backs
// for a family this system lacks.
std::string ResolveFamily(const std::string& requested) {
    static std::map<std::string, std::string> cache;
    if (auto it = cache.find(requested); it != cache.end()) return it->second;
    // Listing the fonts of one family is far cheaper than a full match,
    // which scores every font on the system.
    auto installed = [](const std::string& family) -> std::string {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        std::string found;
        FcChar8* name = nullptr;
        if (set && set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FAMILY, 0, &name) == FcResultMatch)
            found = reinterpret_cast<const char*>(name);
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return found;
    };
    // What fontconfig would give for a generic name.
    auto matched = [](const char* family) -> std::string {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::string found;
        FcChar8* name = nullptr;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
            found = reinterpret_cast<const char*>(name);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        return found;
    };
    std::string chosen;
    for (const std::string& candidate : {requested, std::string("Liberation Sans")}) {
        chosen = installed(candidate);
        if (!chosen.empty()) break;
    }
    if (chosen.empty()) chosen = matched("sans-serif");
    if (chosen.empty()) chosen = "sans";
    cache[requested] = chosen;
    return chosen;
}

}  // namespace

ResolvedFont ResolveFont(const TFont& font, int designPpi, int screenPpi) {
    static std::map<std::string, Fl_Font> faces;
    static Fl_Font next = FL_FREE_FONT;
    // FLTK's Xft names carry the style in their first character.
    const char style = font.Bold() ? ((font.Style & fsItalic) ? 'P' : 'B')
                                   : ((font.Style & fsItalic) ? 'I' : ' ');
    const std::string name = style + ResolveFamily(font.Name);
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
