// The desktop's settings as an XSETTINGS manager (xsettingsd, the GNOME,
// Xfce and MATE settings daemons) publishes them: a property on the window
// that owns the screen's _XSETTINGS_Sn selection, rewritten on each change.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::x11 {

struct XSetting {
    enum Type { Integer = 0, String = 1, Color = 2 };
    std::string Name;
    Type Kind = Integer;
    int IntegerValue = 0;
    std::string StringValue;
    unsigned short ColorValue[4] = {};  // red, green, blue, alpha
};

// The settings in a _XSETTINGS_SETTINGS property's bytes; nothing for bytes
// that do not hold a whole, well-formed list. Bytes from another client:
// every length is checked against what is there.
std::optional<std::vector<XSetting>> ParseXSettings(std::span<const unsigned char> data);

// Follows the screen's settings manager: its settings now, each change, and
// a new manager. Without a manager the last settings hold.
class XSettingsWatch {
public:
    // Reads the settings and selects the events that announce a change.
    // `rootEvents`: what this client already selects on the root window
    // (a toolkit's), which stays selected.
    void Start(Display* d, int screen, long rootEvents);
    // Any event of the display: true when it changed the settings (they
    // were read again: a new manager). A change of the manager's list only
    // makes them stale, however many come: ReadIfStale reads them once.
    bool Handle(const XEvent& e);
    bool Stale() const { return stale_; }
    bool ReadIfStale();
    // A string setting's value, when the manager has one.
    std::optional<std::string> String(std::string_view name) const;
    // Whether `xid` is, or was, a manager's window: requests about one that
    // has gone meanwhile fail, harmlessly.
    bool WasManager(unsigned long xid) const;

private:
    void FindManager();
    void Read();

    Display* d_ = nullptr;
    ::Atom selection_ = 0;
    ::Window root_ = 0, manager_ = 0;
    std::vector<::Window> managers_;  // every one seen, for WasManager
    std::vector<XSetting> settings_;
    bool stale_ = false;
};

}  // namespace vcl::x11
