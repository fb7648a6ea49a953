/*
 * Holds one keyboard's keymap from the moment the compositor sends it until it is replaced or the
 * keyboard goes. SetKeymap first releases everything held, then maps the new text read-only. The
 * first Translate compiles that text into an xkb keymap and state and unmaps it. Modifiers stores
 * the compositor's masks so that a state compiled later starts from them. Forget, which the
 * destructor also calls, releases the map, state, keymap and context.
 */
#include "Keyboard.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

namespace vcl::wl {

Keyboard::~Keyboard() { Forget(); }

void Keyboard::DropMap() {
    if (text_) munmap(text_, textSize_);
    text_ = nullptr;
    textSize_ = 0;
}

void Keyboard::Forget() {
    DropMap();
    if (state_) xkb_state_unref(state_);
    if (keymap_) xkb_keymap_unref(keymap_);
    // The context keeps every name a keymap compiled with it interned:
    // each keymap gets a context of its own.
    if (context_) xkb_context_unref(context_);
    state_ = nullptr;
    keymap_ = nullptr;
    context_ = nullptr;

    // Cleared so that a state compiled from the next keymap does not start with the old keyboard's
    // modifiers.
    std::memset(mods_, 0, sizeof mods_);
}

void Keyboard::SetKeymap(int fd, std::uint32_t size) {
    // Everything old goes before the new size is checked, so a zero size or a failed map leaves no
    // keymap, and Translate returns false until another one arrives.
    Forget();
    if (size == 0) {
        close(fd);
        return;
    }
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // The descriptor is closed whether or not the map succeeded, because a mapping outlives its
    // descriptor.
    close(fd);
    if (map == MAP_FAILED) return;
    text_ = map;
    textSize_ = size;
}

bool Keyboard::Compile() {
    if (state_) return true;
    if (!text_) return false;
    if (!context_) context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_) return false;
    // The text may or may not end in a NUL within its size.
    const char* text = static_cast<const char*>(text_);
    // strnlen stops at the first NUL or at textSize_, whichever comes first, so the parser never
    // reads past the mapping.
    keymap_ = xkb_keymap_new_from_buffer(context_, text, strnlen(text, textSize_), XKB_KEYMAP_FORMAT_TEXT_V1,
                                         XKB_KEYMAP_COMPILE_NO_FLAGS);
    // The text is unmapped even when compiling fails, so later Compile calls return false at the
    // text check until a new keymap is set.
    DropMap();
    if (!keymap_) return false;
    state_ = xkb_state_new(keymap_);
    if (!state_) return false;
    // The stored group goes in as the locked layout, with zero depressed and latched layouts, just
    // as Modifiers passes it.
    xkb_state_update_mask(state_, mods_[0], mods_[1], mods_[2], 0, 0, mods_[3]);
    return true;
}

void Keyboard::Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group) {
    // Kept for a keymap compiled later.
    mods_[0] = depressed;
    mods_[1] = latched;
    mods_[2] = locked;
    mods_[3] = group;
    if (state_) xkb_state_update_mask(state_, depressed, latched, locked, 0, 0, group);
}

bool Keyboard::Translate(std::uint32_t evdevKey, Key& k) {
    if (!Compile()) return false;
    // Reset because xModifiers is built below by OR-ing bits into it.
    k = Key{};
    k.code = evdevKey + 8;
    k.sym = xkb_state_key_get_one_sym(state_, k.code);
    k.codepoint = xkb_state_key_get_utf32(state_, k.code);
    auto active = [&](const char* mod) { return xkb_state_mod_name_is_active(state_, mod, XKB_STATE_MODS_EFFECTIVE) > 0; };
    k.shift = active(XKB_MOD_NAME_SHIFT);
    k.alt = active(XKB_MOD_NAME_ALT);
    k.ctrl = active(XKB_MOD_NAME_CTRL);
    // The real modifiers, X's eight, in X's order.
    static const char* const kReal[] = {"Shift", "Lock", "Control", "Mod1", "Mod2", "Mod3", "Mod4", "Mod5"};
    for (unsigned i = 0; i < 8; ++i)
        if (active(kReal[i])) k.xModifiers |= 1u << i;
    char text[64] = {};
    xkb_state_key_get_utf8(state_, k.code, text, sizeof text);
    const auto first = static_cast<unsigned char>(text[0]);
    // An empty text or one starting with a control character or DEL gives way to the keysym's
    // name. For example, Return yields 0x0D, so the text becomes "Return".
    if (first >= 0x20 && first != 0x7F) {
        k.text = text;
    } else if (xkb_keysym_get_name(k.sym, text, sizeof text) > 0) {
        k.text = text;
    }
    return true;
}

}  // namespace vcl::wl
