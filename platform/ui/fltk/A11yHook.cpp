#define FL_INTERNALS 1  // fl_xevent: the X event behind the key being handled

#include "A11yHook.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>
#include <string>

#include "Bridge.h"
#include "FormPeer.h"
#include "FormWidget.h"
#include "Forms.h"
#include "x11/Atoms.h"

namespace vcl::fltk {
namespace {

// What only this backend knows, for the bridge: windows, the root window,
// and FLTK's loop. The module never sees an FLTK widget.
class Native final : public a11y::Native {
public:
    const char* ToolkitName() override { return "FLTK"; }
    const char* ToolkitVersion() override {
        static const std::string v = std::to_string(FL_MAJOR_VERSION) + "." + std::to_string(FL_MINOR_VERSION) +
                                     "." + std::to_string(FL_PATCH_VERSION);
        return v.c_str();
    }
    bool FormActive(const TForm& form) override {
        FormWidget* w = Window(form);
        return w && w->Active();
    }
    a11y::Rect ClientArea(const TForm& form) override {
        FormWidget* w = Window(form);
        if (!w || !w->shown()) return {};
        return {w->x(), w->y(), w->w(), w->h()};
    }
    a11y::Rect OuterBounds(const TForm& form) override {
        FormWidget* w = Window(form);
        if (!w || !w->shown()) return {};
        // Where the window manager has the frame now.
        long f[4] = {0, 0, 0, 0};  // left, right, top, bottom
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(fl_display, fl_xid(w), x11::AtomOf(x11::XAtom::NetFrameExtents), 0, 4, False, XA_CARDINAL, &type,
                               &format, &n, &after, &data) == Success && data && n == 4 && format == 32)
            std::memcpy(f, data, sizeof f);
        if (data) XFree(data);
        return {w->x() - static_cast<int>(f[0]), w->y() - static_cast<int>(f[2]),
                w->w() + static_cast<int>(f[0] + f[1]), w->h() + static_cast<int>(f[2] + f[3])};
    }
    bool RootHasAccessibilityBus() override {
        const Atom atom = XInternAtom(fl_display, "AT_SPI_BUS", True);
        if (atom == None) return false;
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        const bool has = XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), atom, 0, 1024, False,
                                            XA_STRING, &type, &format, &n, &after, &data) == Success &&
                         data && n > 0;
        if (data) XFree(data);
        return has;
    }
    void AddCheck(a11y::Callback cb, void* data) override { Fl::add_check(cb, data); }
    void RemoveCheck(a11y::Callback cb, void* data) override { Fl::remove_check(cb, data); }
    void WatchFd(int fd, unsigned events, a11y::FdCallback cb, void* data) override {
        int when = 0;
        if (events & a11y::kReadable) when |= FL_READ;
        if (events & a11y::kWritable) when |= FL_WRITE;
        if (events & a11y::kUrgent) when |= FL_EXCEPT;
        Fl::add_fd(fd, when, cb, data);
    }
    void UnwatchFd(int fd) override { Fl::remove_fd(fd); }
    void AddTimeout(double s, a11y::Callback cb, void* data) override { Fl::add_timeout(s, cb, data); }
    void RemoveTimeout(a11y::Callback cb, void* data) override { Fl::remove_timeout(cb, data); }

private:
    static FormWidget* Window(const TForm& form) {
        auto* peer = static_cast<FormPeer*>(form.FormPeerPtr());
        return peer ? &peer->Widget() : nullptr;
    }
};

// Never destroyed: forms are freed after static objects made later than
// the application, and tell the bridge as they go.
a11y::Bridge& TheBridge() {
    static auto* bridge = new a11y::Bridge(*new Native);
    return *bridge;
}

}  // namespace

void AccessibilityPainted() { TheBridge().FirstPainted(); }

void AccessibilityStatesChanged(const TControl& control) { TheBridge().Changed(&control, a11y::kStates); }

void AccessibilityShownChanged() { TheBridge().Changed(nullptr, a11y::kShownForms | a11y::kStates); }

void AccessibilityTextChanged(const TControl& control) {
    TheBridge().Changed(&control, a11y::kName | a11y::kText);
}

bool AccessibilityTookKey(bool press) {
    if (!TheBridge().Running()) return false;
    if (!fl_xevent || (fl_xevent->type != KeyPress && fl_xevent->type != KeyRelease)) return false;
    XKeyEvent key = fl_xevent->xkey;
    char buf[32] = {};
    KeySym sym = NoSymbol;
    XLookupString(&key, buf, sizeof buf - 1, &sym, nullptr);
    // The key's text, or its name for a key without one ("Return").
    std::string text;
    if (press && Fl::event_length() > 0 && static_cast<unsigned char>(Fl::event_text()[0]) >= 0x20)
        text = Fl::event_text();
    else if (static_cast<unsigned char>(buf[0]) >= 0x20 && buf[0] != 0x7F)
        text = buf;
    else if (const char* name = XKeysymToString(sym))
        text = name;
    a11y::KeyEvent e;
    e.press = press;
    e.keysym = static_cast<unsigned>(sym);
    e.keycode = key.keycode;
    e.modifiers = key.state;
    e.timestamp = static_cast<unsigned>(key.time);
    e.text = text.c_str();
    return TheBridge().Key(e);
}

}  // namespace vcl::fltk
