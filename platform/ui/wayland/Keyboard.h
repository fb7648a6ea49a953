// The seat's keyboard layout: the keymap the compositor sends, compiled by
// xkbcommon only once a key needs it (a few milliseconds and a couple of
// hundred kilobytes that a window nobody types into never spends), and the
// modifiers' state. A new keymap, or the keyboard going, releases the old
// one whole.
#pragma once

#include <xkbcommon/xkbcommon.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vcl::wl {

class Keyboard {
public:
    Keyboard() = default;
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Takes `fd`, an XKB v1 text keymap of `size` bytes.
    void SetKeymap(int fd, std::uint32_t size);
    void Forget();
    void Modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);

    struct Key {
        xkb_keycode_t code = 0;  // evdev's code + 8, as X numbers keys
        xkb_keysym_t sym = 0;
        std::uint32_t codepoint = 0;
        bool shift = false, alt = false, ctrl = false;
        unsigned xModifiers = 0;  // X's mask: Shift 1, Lock 2, Control 4, Mod1 8 ... Mod5 0x80
        std::string text;         // its text, else its keysym's name ("Return")
    };
    // False while there is no keymap to read `evdevKey` by.
    bool Translate(std::uint32_t evdevKey, Key& out);

private:
    bool Compile();
    void DropMap();
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    xkb_state* state_ = nullptr;
    void* text_ = nullptr;  // the keymap not compiled yet
    std::size_t textSize_ = 0;
    std::uint32_t mods_[4] = {};
};

}  // namespace vcl::wl
