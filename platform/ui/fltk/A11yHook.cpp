#define FL_INTERNALS 1  // fl_xevent: the X event behind the key being handled

#include "A11yHook.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Bridge.h"
#include "FormPeer.h"
#include "FormWidget.h"
#include "Forms.h"
#include "x11/Atoms.h"
#include "x11/WindowManager.h"

namespace vcl::fltk {
namespace {

// What only this backend knows, for the bridge: windows, the root window
// and the X event of a key. The module never sees an FLTK widget.
class Native final : public a11y::Native {
public:
    const char* ToolkitName() override { return "FLTK"; }
    const char* ToolkitVersion() override {
        static const std::string v = std::to_string(FL_MAJOR_VERSION) + "." + std::to_string(FL_MINOR_VERSION) +
                                     "." + std::to_string(FL_PATCH_VERSION);
        return v.c_str();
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
        x11::Frame f;
        x11::ReadFrameExtents(fl_display, fl_xid(w), f);
        return {w->x() - f.left, w->y() - f.top, w->w() + f.left + f.right, w->h() + f.top + f.bottom};
    }
    std::string RootAccessibilityBus() override {
        const Atom atom = XInternAtom(fl_display, "AT_SPI_BUS", True);
        if (atom == None) return {};
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        std::string address;
        // 4 KiB of address at most: anything longer is no bus address.
        if (XGetWindowProperty(fl_display, RootWindow(fl_display, fl_screen), atom, 0, 1024, False, XA_STRING, &type,
                               &format, &n, &after, &data) == Success &&
            data && format == 8 && after == 0)
            address.assign(reinterpret_cast<const char*>(data), n);
        if (data) XFree(data);
        // Written by C programs: the terminating NUL may be part of it.
        address.resize(std::min(address.size(), address.find('\0')));
        return address;
    }
    bool CurrentKey(bool press, a11y::KeyEvent& e) override {
        if (!fl_xevent || (fl_xevent->type != KeyPress && fl_xevent->type != KeyRelease)) return false;
        XKeyEvent key = fl_xevent->xkey;
        char buf[32] = {};
        KeySym sym = NoSymbol;
        XLookupString(&key, buf, sizeof buf - 1, &sym, nullptr);
        // The key's text, or its name for a key without one ("Return").
        keyText_.clear();
        if (press && Fl::event_length() > 0 && static_cast<unsigned char>(Fl::event_text()[0]) >= 0x20)
            keyText_ = Fl::event_text();
        else if (static_cast<unsigned char>(buf[0]) >= 0x20 && buf[0] != 0x7F)
            keyText_ = buf;
        else if (const char* name = XKeysymToString(sym))
            keyText_ = name;
        e.press = press;
        e.keysym = static_cast<unsigned>(sym);
        e.keycode = key.keycode;
        e.modifiers = key.state;
        e.timestamp = static_cast<unsigned>(key.time);
        e.text = keyText_.c_str();
        return true;
    }

private:
    std::string keyText_;
    static FormWidget* Window(const TForm& form) {
        auto* peer = static_cast<FormPeer*>(form.FormPeerPtr());
        return peer ? &peer->Widget() : nullptr;
    }
};

}  // namespace

// Never destroyed, as the bridge is.
void InstallAccessibility(EventLoop& loop) { a11y::InstallBridge(*new Native, loop); }

}  // namespace vcl::fltk
