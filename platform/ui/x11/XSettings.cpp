#include "XSettings.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "Atoms.h"

namespace vcl::x11 {

namespace {

// A settings list is a few kilobytes; a property larger than this is no
// manager's doing.
constexpr long kMaxPropertyLongs = 256 * 1024;

class Bytes {
public:
    Bytes(std::span<const unsigned char> d, bool msbFirst) : d_(d), msb_(msbFirst) {}
    bool Has(std::size_t n) const { return n <= d_.size() - pos_; }
    std::uint32_t Card(int size) {
        std::uint32_t v = 0;
        for (int i = 0; i < size; ++i) {
            const std::uint32_t b = d_[pos_ + static_cast<std::size_t>(msb_ ? i : size - 1 - i)];
            v = (v << 8) | b;
        }
        pos_ += static_cast<std::size_t>(size);
        return v;
    }
    std::string Text(std::size_t n) {
        std::string s(reinterpret_cast<const char*>(d_.data() + pos_), n);
        pos_ += (n + 3) & ~std::size_t{3};  // padded to four bytes
        return s;
    }
    void Skip(std::size_t n) { pos_ += n; }

private:
    std::span<const unsigned char> d_;
    bool msb_;
    std::size_t pos_ = 0;
};

std::size_t Padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

}  // namespace

std::optional<std::vector<XSetting>> ParseXSettings(std::span<const unsigned char> data) {
    if (data.size() < 12 || data[0] > 1) return std::nullopt;
    Bytes in(data, data[0] == 1);
    in.Skip(4);
    in.Card(4);  // the manager's serial
    const std::uint32_t count = in.Card(4);
    std::vector<XSetting> out;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!in.Has(4)) return std::nullopt;
        XSetting s;
        const std::uint32_t type = in.Card(1);
        in.Skip(1);
        const std::size_t nameLength = in.Card(2);
        if (type > XSetting::Color || !in.Has(Padded(nameLength) + 4)) return std::nullopt;
        s.Kind = static_cast<XSetting::Type>(type);
        s.Name = in.Text(nameLength);
        in.Card(4);  // when it last changed
        switch (s.Kind) {
        case XSetting::Integer:
            if (!in.Has(4)) return std::nullopt;
            s.IntegerValue = static_cast<std::int32_t>(in.Card(4));
            break;
        case XSetting::String: {
            if (!in.Has(4)) return std::nullopt;
            const std::size_t length = in.Card(4);
            if (!in.Has(Padded(length))) return std::nullopt;
            s.StringValue = in.Text(length);
            break;
        }
        case XSetting::Color:
            if (!in.Has(8)) return std::nullopt;
            for (unsigned short& c : s.ColorValue) c = static_cast<unsigned short>(in.Card(2));
            break;
        }
        out.push_back(std::move(s));
    }
    return out;
}

void XSettingsWatch::Start(Display* d, int screen) {
    d_ = d;
    root_ = RootWindow(d, screen);
    if (screen == 0) {
        selection_ = AtomOf(XAtom::XSettingsS0);
    } else {
        const std::string name = "_XSETTINGS_S" + std::to_string(screen);
        selection_ = XInternAtom(d, name.c_str(), False);
    }
    // A new manager announces itself to the root window's structure
    // listeners; whatever else this client selected there stays.
    XWindowAttributes root{};
    XGetWindowAttributes(d, root_, &root);
    XSelectInput(d, root_, root.your_event_mask | StructureNotifyMask);
    FindManager();
    Read();
}

void XSettingsWatch::FindManager() {
    // Held still between asking who owns the selection and listening to the
    // owner, so that it cannot go away in between.
    XGrabServer(d_);
    manager_ = XGetSelectionOwner(d_, selection_);
    if (manager_) XSelectInput(d_, manager_, StructureNotifyMask | PropertyChangeMask);
    XUngrabServer(d_);
    XFlush(d_);
    if (manager_ && std::find(managers_.begin(), managers_.end(), manager_) == managers_.end())
        managers_.push_back(manager_);
}

void XSettingsWatch::Read() {
    settings_.clear();
    if (!manager_) return;
    const ::Atom property = AtomOf(XAtom::XSettingsSettings);
    ::Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d_, manager_, property, 0, kMaxPropertyLongs, False, property, &type, &format, &count,
                           &after, &data) == Success &&
        type == property && format == 8 && after == 0 && data) {
        if (auto parsed = ParseXSettings({data, count})) settings_ = std::move(*parsed);
    }
    if (data) XFree(data);
}

bool XSettingsWatch::Handle(const XEvent& e) {
    if (!d_) return false;
    switch (e.type) {
    case ClientMessage:
        if (e.xclient.window != root_ || e.xclient.message_type != AtomOf(XAtom::Manager) ||
            static_cast<::Atom>(e.xclient.data.l[1]) != selection_)
            return false;
        FindManager();
        Read();
        return true;
    case PropertyNotify:
        if (!manager_ || e.xproperty.window != manager_ || e.xproperty.atom != AtomOf(XAtom::XSettingsSettings))
            return false;
        Read();
        return true;
    case DestroyNotify:
        // The settings stay until another manager says otherwise: a daemon
        // that restarts must not flash the windows to the defaults.
        if (manager_ && e.xdestroywindow.window == manager_) manager_ = 0;
        return false;
    default: return false;
    }
}

std::optional<std::string> XSettingsWatch::String(std::string_view name) const {
    for (const XSetting& s : settings_)
        if (s.Kind == XSetting::String && s.Name == name) return s.StringValue;
    return std::nullopt;
}

bool XSettingsWatch::WasManager(unsigned long xid) const {
    return std::find(managers_.begin(), managers_.end(), xid) != managers_.end();
}

}  // namespace vcl::x11
