#include "FltkBackend.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xresource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "A11yHook.h"
#include "Dialogs.h"
#include "FontFallback.h"
#include "ExtCtrls.h"
#include "FormPeer.h"
#include "Fonts.h"
#include "Forms.h"
#include "Peers.h"
#include "ProcessLimits.h"
#include "Resources.h"
#include "XSettingsTheme.h"
#include "x11/Atoms.h"
#include "x11/StartupNotify.h"

namespace vcl {
namespace fltk {
namespace {

std::string& DisplayName() {
    static std::string name;
    return name;
}

void IgnoreWarning(const char*, ...) {}

// What FLTK 1.3's fl_open_display interns one atom at a time, beyond the
// backend's own (x11/Atoms.h): interned with those beforehand, they cost it
// no round trip each (about 40 fewer before the first painting).
const char* const kFltkAtoms[] = {
    "TARGETS", "CLIPBOARD", "TIMESTAMP", "PRIMARY_TIMESTAMP", "CLIPBOARD_TIMESTAMP", "XdndAware",
    "XdndSelection", "XdndEnter", "XdndTypeList", "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus",
    "XdndActionCopy", "XdndFinished", "text/uri-list", "text/plain;charset=UTF-8", "text/plain;charset=utf-8",
    "text/plain", "TEXT", "COMPOUND_TEXT", "image/bmp", "image/png", "INCR", "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_FULLSCREEN_MONITORS", "_NET_WORKAREA"};

// The server went away: nothing can be shown or freed any more, so end at
// once with a clear word instead of Xlib's.
int LostDisplay(Display*) {
    std::fprintf(stderr, "%s: lost the connection to display \"%s\"\n", program_invocation_short_name,
                 DisplayName().c_str());
    std::fflush(stderr);
    _exit(1);
}

// A request about a window the window manager already destroyed, say:
// worth a line, not the end of the program.
int ProtocolError(Display* d, XErrorEvent* e) {
    // What FLTK still asks about a window another client destroyed is moot.
    if (FormPeer::Gone(e->resourceid) || AboutSettingsManager(e->resourceid)) return 0;
    char text[256] = {};
    XGetErrorText(d, e->error_code, text, sizeof text - 1);
    std::fprintf(stderr, "%s: X error: %s (request %d.%d, resource 0x%lx)\n", program_invocation_short_name,
                 text, e->request_code, e->minor_code, e->resourceid);
    return 0;
}

// Every control sits in a form or a panel, whose peers hold widgets.
ContainerPeer& ContainerOf(ControlPeer& parent) {
    if (auto* c = dynamic_cast<ContainerPeer*>(&parent)) return *c;
    throw EInvalidOperation("a control cannot hold controls here");
}

}  // namespace

void FltkBackend::Open() {
    // Before the display and fontconfig, which need both.
    if (const std::string why = rtl::FitResourceLimits(); !why.empty())
        throw Exception(std::string(program_invocation_short_name) + ": " + why);
    const char* name = std::getenv("DISPLAY");
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::string why;
        if (name && *name)
            why = std::string("cannot open display \"") + name + "\"";
        else if (!waylandFailure_.empty())
            why = waylandFailure_ + ", and DISPLAY is not set";
        else
            why = "cannot open display: DISPLAY is not set";
        throw Exception(std::string(program_invocation_short_name) + ": " + why);
    }
    x11::Startup().TakeFromEnvironment();
    // Text nobody can read is no use: better to say so at once, before any
    // window, than to show boxes or symbols.
    for (bool bold : {false, true})
        if (!fonts::AnyUsableFont(bold)) {
            XCloseDisplay(d);
            std::fprintf(stderr, "%s: no usable font: %s\n", program_invocation_short_name,
                         fonts::NoFontReason(bold).c_str());
            std::exit(1);
        }
    x11::InternAtoms(d, kFltkAtoms);
    // FLTK warns that it has no input method (see x11/LibraryStandIns.cpp).
    auto warning = Fl::warning;
    Fl::warning = IgnoreWarning;
    fl_open_display(d);
    Fl::warning = warning;
    // Key repeat as press, press, ... release, as on the other systems: the
    // server's release before each repeated press would let a held Space
    // click again and again.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    DisplayName() = DisplayString(d);
    // A write to a server that has gone away must come back as an error
    // (and so to LostDisplay), not kill the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    XSetIOErrorHandler(LostDisplay);
    XSetErrorHandler(ProtocolError);
    Fl::add_system_handler(FormPeer::SystemEvent, nullptr);
    FollowDesktopLook(d, fl_screen, loop_);
    ppi_ = 96;
    if (const char* dpi = XGetDefault(d, "Xft", "dpi")) {
        const double v = std::atof(dpi);
        if (v >= 24 && v <= 960) ppi_ = static_cast<int>(std::lround(v));
    }
    InstallAccessibility(loop_);
}

TextExtent FltkBackend::MeasureText(const TFont& font, int designPpi, std::string_view text) {
    const ResolvedFont f = ResolveFont(font, designPpi, ppi_);
    fl_font(f.face, f.size);
    const std::string s(text);
    return {static_cast<int>(std::ceil(fl_width(s.c_str(), static_cast<int>(s.size())))), fl_height()};
}

std::unique_ptr<vcl::FormPeer> FltkBackend::CreateFormPeer(TForm& form, vcl::FormPeer* owner) {
    return std::make_unique<FormPeer>(form, static_cast<FormPeer*>(owner));
}

std::unique_ptr<ControlPeer> FltkBackend::CreatePeer(TControl& control, ControlPeer& parent) {
    return std::make_unique<PaintedPeer>(control, ContainerOf(parent));
}

void FltkBackend::WaitAndDispatch() {
    Fl::wait(1e20);  // no time-out: idle means asleep
}

// FLTK's wait goes on sleeping after a handler that changed what the loop
// waits for; a message to ourselves ends the sleep.
void FltkBackend::Wake() {
    if (!fl_display) return;
    if (!wake_) {
        XSetWindowAttributes attr{};
        wake_ = XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), -1, -1, 1, 1, 0, 0, InputOnly,
                              CopyFromParent, 0, &attr);
    }
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = wake_;
    e.xclient.message_type = XA_INTEGER;
    e.xclient.format = 32;
    XSendEvent(fl_display, wake_, False, NoEventMask, &e);
    XFlush(fl_display);
}

void FltkBackend::ShowErrorBox(const std::string& title, const std::string& text) {
    ShowErrorForm(title, text);
}

std::span<const unsigned char> FltkBackend::PictureResource(std::string_view name) {
    return res::Find(name);
}

std::unique_ptr<Backend> CreateBackend(std::string& /*why*/, std::string& tried) {
    return std::make_unique<FltkBackend>(tried);
}

}  // namespace fltk
}  // namespace vcl
