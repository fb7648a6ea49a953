#include "FontFallback.h"

#include "DeepConfig.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <map>
#include <utility>

namespace fonts {
namespace {

// What the program shows is printable ASCII; but a symbol font with an
// encoding of its own (Dingbats, Symbol) claims those code points too. A
// font made for Latin text also has the rest of the Windows Latin-1 letters
// and punctuation, which those lack.
FcCharSet* Needed() {
    static FcCharSet* set = [] {
        FcCharSet* s = FcCharSetCreate();
        for (FcChar32 c = 0x20; c < 0x7F; ++c) FcCharSetAddChar(s, c);
        for (FcChar32 c = 0xC0; c <= 0xFF; ++c)
            if (c != 0xD7 && c != 0xF7) FcCharSetAddChar(s, c);
        for (FcChar32 c : {0x152u, 0x153u, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du})
            FcCharSetAddChar(s, c);
        return s;
    }();
    return set;
}

bool Covers(FcPattern* font) {
    FcCharSet* cs = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &cs) == FcResultMatch && FcCharSetIsSubset(Needed(), cs);
}

int Weight(FcPattern* font) {
    int w = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &w);
    return w;
}

bool Bold(const FcPattern* request) {
    int w = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(request, FC_WEIGHT, 0, &w);
    return w >= FC_WEIGHT_DEMIBOLD;
}

// A face as fontconfig prepares it to be opened (FcFontRenderPrepare):
// its weight and any emboldening are those the configuration settled.
bool Shows(FcPattern* face, bool bold) {
    if (!Covers(face)) return false;
    FcBool embolden = FcFalse;
    FcPatternGetBool(face, FC_EMBOLDEN, 0, &embolden);
    return !bold || Weight(face) >= FC_WEIGHT_DEMIBOLD || embolden == FcTrue;
}

// Whether the configuration would embolden `font` for a bold request.
bool Synthesised(FcPattern* font, const char* family) {
    FcPattern* request = FcPatternCreate();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(request, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcPattern* prepared = FcFontRenderPrepare(nullptr, request, font);
    FcBool embolden = FcFalse;
    if (prepared) FcPatternGetBool(prepared, FC_EMBOLDEN, 0, &embolden);
    if (prepared) FcPatternDestroy(prepared);
    FcPatternDestroy(request);
    return embolden == FcTrue;
}

const char* FamilyOf(FcPattern* font) {
    FcChar8* name = nullptr;
    return FcPatternGetString(font, FC_FAMILY, 0, &name) == FcResultMatch ? reinterpret_cast<const char*>(name)
                                                                           : nullptr;
}

// Of the faces of one family (listing them is far cheaper than a match,
// which scores every font of the system), whether one can show the text,
// and the family's own spelling.
std::optional<std::string> ListInstalled(const std::string& family, bool bold) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_CHARSET, FC_FILE, FC_INDEX,
                                            FC_STYLE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::optional<std::string> found;
    FcPattern* regular = nullptr;  // a face that covers, for a synthesis
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcPattern* font = set->fonts[i];
        const char* name = FamilyOf(font);
        if (!name || !Covers(font)) continue;
        if (!bold || Weight(font) >= FC_WEIGHT_DEMIBOLD) found = family;
        else if (!regular) regular = font;
    }
    if (!found && regular && Synthesised(regular, family.c_str())) found = family;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

std::optional<std::string> Installed(const std::string& family, bool bold) {
    static std::map<std::pair<std::string, bool>, std::optional<std::string>> cache;
    const auto key = std::make_pair(family, bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = ListInstalled(family, bold);
}

// The best "sans-serif" font that can show the text, in fontconfig's order.
std::optional<std::string> BestSans(bool bold) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (bold) FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::optional<std::string> found;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        const char* name = FamilyOf(font);
        if (!name || !Covers(font)) continue;
        if (!bold || Weight(font) >= FC_WEIGHT_DEMIBOLD) { found = name; break; }
        // A regular face will do if the configuration emboldens it, and
        // none of its family's faces is bold itself.
        if (auto family = Installed(name, true)) found = family;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return found;
}

const char* const kLookAlikes[] = {"Liberation Sans", "DejaVu Sans", "Nimbus Sans"};

}  // namespace

std::optional<std::string> UsableFamily(const std::string& requested, bool bold) {
    if (auto f = Installed(requested, bold)) return f;
    for (const char* family : kLookAlikes)
        if (strcasecmp(family, requested.c_str()) != 0)
            if (auto f = Installed(family, bold)) return f;
    return BestSans(bold);
}

FcPattern* UsableFace(const FcPattern* request, FcPattern* prepared, FcPattern* match) {
    const bool bold = Bold(request);
    if (match && Shows(match, bold)) {
        FcPatternReference(match);
        return match;
    }
    // The order fontconfig would choose in, every font kept: the first that
    // shows the text is the best match that does.
    FcResult result;
    FcFontSet* sorted = FcFontSort(nullptr, prepared, FcFalse, nullptr, &result);
    FcPattern* found = nullptr;
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        if (!Covers(sorted->fonts[i])) continue;
        FcPattern* face = FcFontRenderPrepare(nullptr, prepared, sorted->fonts[i]);
        if (face && Shows(face, bold)) found = face;
        else if (face) FcPatternDestroy(face);
    }
    if (sorted) FcFontSetDestroy(sorted);
    return found;
}

bool AnyUsableFont(bool bold) {
    LoadConfiguration();
    for (const char* family : kLookAlikes)
        if (Installed(family, bold)) return true;
    return BestSans(bold).has_value();
}

std::string NoFontReason(bool bold) {
    std::string s = "no installed font shows Latin text";
    if (bold) s += " in bold";
    s += " (tried";
    for (const char* family : kLookAlikes) s += std::string(" ") + family + ",";
    return s + " and the \"sans-serif\" fonts)";
}

const std::string& DrawingFamily(const std::string& requested, bool bold) {
    static std::map<std::pair<std::string, bool>, std::string> cache;
    const auto key = std::make_pair(requested, bold);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    return cache[key] = UsableFamily(requested, bold).value_or("sans");
}

}  // namespace fonts
