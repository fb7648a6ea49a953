#include "XSettings.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <string>

#include "Atoms.h"

namespace vcl::x11 {

namespace {
// A settings list is a few kilobytes; a property larger than this is no
// manager's doing, and is never transferred.
constexpr unsigned long kMaxPropertyBytes = 64 * 1024;
}  // namespace

void XSettingsWatch::Start(Display* d, int screen, long rootEvents) {
    d_ = d;
    root_ = RootWindow(d, screen);
    if (screen == 0) {
        selection_ = AtomOf(XAtom::XSettingsS0);
    } else {
        const std::string name = "_XSETTINGS_S" + std::to_string(screen);
        selection_ = XInternAtom(d, name.c_str(), False);
    }
    // A new manager announces itself to the root window's structure
    // listeners. Told what else is selected there rather than asking: that
    // would cost two round trips before the first painting.
    XSelectInput(d, root_, rootEvents | StructureNotifyMask);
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
    // Its length first: one past the bound costs a reply of a few bytes,
    // not its megabytes.
    if (XGetWindowProperty(d_, manager_, property, 0, 0, False, property, &type, &format, &count, &after, &data) !=
        Success)
        return;
    if (data) XFree(data);
    data = nullptr;
    if (type != property || format != 8 || after > kMaxPropertyBytes) return;
    const long longs = static_cast<long>((after + 3) / 4);
    if (XGetWindowProperty(d_, manager_, property, 0, longs, False, property, &type, &format, &count, &after,
                           &data) == Success &&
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
    case PropertyNotify: {
        if (!manager_ || e.xproperty.window != manager_ || e.xproperty.atom != AtomOf(XAtom::XSettingsSettings))
            return false;
        // Every change already queued is this one; the reading is left to
        // ReadIfStale, which the owner paces.
        XEvent more;
        while (XCheckTypedWindowEvent(d_, manager_, PropertyNotify, &more)) {
        }
        stale_ = true;
        return false;
    }
    case DestroyNotify:
        // The settings stay until another manager says otherwise: a daemon
        // that restarts must not flash the windows to the defaults.
        if (manager_ && e.xdestroywindow.window == manager_) manager_ = 0;
        return false;
    default: return false;
    }
}

bool XSettingsWatch::ReadIfStale() {
    if (!stale_) return false;
    stale_ = false;
    Read();
    return true;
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
