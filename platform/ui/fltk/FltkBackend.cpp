// The class library on FLTK 1.3 and X11.
//
// FLTK draws and delivers events; the X side of each window is created here,
// unmapped, so that every hint (decorations, size, modality, transient-for,
// type) is in place and the frame extents are known before the window
// manager first sees the window. Keyboard handling and focus belong to the
// core; no FLTK widget takes the focus.
#define FL_INTERNALS 1

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <fontconfig/fontconfig.h>
#include <poll.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "FltkResources.h"
#include "Forms.h"
#include "StdCtrls.h"

namespace vcl {
namespace {

// ----------------------------------------------------------------- colours

// The classic scheme the controls are drawn in.
constexpr unsigned kFace = 0xD4D0C8, kHighlight = 0xFFFFFF, kShadow = 0x808080,
                   kDarkShadow = 0x404040, kText = 0x000000;

Fl_Color Rgb(unsigned rgb) { return fl_rgb_color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

Fl_Color ColorOf(TColor c) {
    switch (c) {
    case clBtnFace: return Rgb(kFace);
    case clWindowText: return Rgb(kText);
    case clBtnShadow: return Rgb(kShadow);
    case clBtnHighlight: return Rgb(kHighlight);
    default: {
        const unsigned v = static_cast<unsigned>(c) & 0xFFFFFF;  // 0xBBGGRR
        return fl_rgb_color(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    }
    }
}

// ------------------------------------------------------------------- fonts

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

struct ResolvedFont {
    Fl_Font face;
    int size;  // pixels
};

ResolvedFont Resolve(const TFont& font, int designPpi, int screenPpi) {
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

// ------------------------------------------------------------------- atoms

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, wmState, netWmName, netWmIconName, utf8String,
        netWmState, netWmStateModal, netWmWindowType, netWmWindowTypeNormal,
        netWmWindowTypeDialog, netWmPid, motifWmHints, netFrameExtents,
        netRequestFrameExtents, netSupportingWmCheck, netWmIcon, netActiveWindow;
};

Atoms& A() {
    static Atoms atoms = [] {
        const char* names[] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "_NET_WM_NAME",
                               "_NET_WM_ICON_NAME", "UTF8_STRING", "_NET_WM_STATE",
                               "_NET_WM_STATE_MODAL", "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG",
                               "_NET_WM_PID", "_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS",
                               "_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTING_WM_CHECK",
                               "_NET_WM_ICON", "_NET_ACTIVE_WINDOW"};
        Atom a[sizeof names / sizeof *names];
        XInternAtoms(fl_display, const_cast<char**>(names), sizeof names / sizeof *names, False, a);
        return Atoms{a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8],
                     a[9], a[10], a[11], a[12], a[13], a[14], a[15], a[16], a[17]};
    }();
    return atoms;
}

// Whether a window manager that follows the EWMH runs on the screen.
bool WindowManagerRunning() {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    const ::Window root = RootWindow(fl_display, fl_screen);
    bool running = false;
    if (XGetWindowProperty(fl_display, root, A().netSupportingWmCheck, 0, 1, False, XA_WINDOW, &type,
                           &format, &n, &after, &data) == Success && data && n == 1) {
        const ::Window check = *reinterpret_cast<::Window*>(data);
        XFree(data);
        data = nullptr;
        // The check window must name itself, or the marker is stale.
        if (XGetWindowProperty(fl_display, check, A().netSupportingWmCheck, 0, 1, False, XA_WINDOW,
                               &type, &format, &n, &after, &data) == Success && data && n == 1)
            running = *reinterpret_cast<::Window*>(data) == check;
    }
    if (data) XFree(data);
    return running;
}

// --------------------------------------------------------------- drawing

void DrawBevel(int x, int y, int w, int h, unsigned topLeft, unsigned bottomRight) {
    fl_color(Rgb(topLeft));
    fl_xyline(x, y, x + w - 2);
    fl_yxline(x, y, y + h - 2);
    fl_color(Rgb(bottomRight));
    fl_xyline(x, y + h - 1, x + w - 1);
    fl_yxline(x + w - 1, y, y + h - 1);
}

// One line of text with its top at `top`; the accelerator letter, if any,
// underlined.
void DrawText(const std::string& caption, bool accel, const ResolvedFont& f, Fl_Color color,
              int left, int top) {
    const std::string text = accel ? StripAccelChars(caption) : caption;
    fl_font(f.face, f.size);
    fl_color(color);
    const int baseline = top + fl_height() - fl_descent();
    fl_draw(text.c_str(), static_cast<int>(text.size()), left, baseline);
    const int i = accel ? AccelIndex(caption) : -1;
    if (i >= 0 && i < static_cast<int>(text.size())) {
        const int x0 = left + static_cast<int>(std::lround(fl_width(text.c_str(), i)));
        const int w = static_cast<int>(std::lround(fl_width(text.c_str() + i, 1)));
        fl_xyline(x0, baseline + 1, x0 + w - 1);
    }
}

class FltkBackend;
FltkBackend* TheBackend = nullptr;

// ----------------------------------------------------------------- widgets

class FormWindow;

// Positions in FLTK are relative to the window, in the core to the parent.
void WindowOffset(const TControl& c, int& x, int& y) {
    x = c.Left();
    y = c.Top();
    for (const TControl* p = c.Parent(); p && !dynamic_cast<const TForm*>(p); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
}

class Label : public Fl_Widget {
public:
    explicit Label(TLabel& l) : Fl_Widget(0, 0, 0, 0), label_(l) { clear_visible_focus(); }
    void draw() override;
    int handle(int) override { return 0; }

private:
    TLabel& label_;
};

class Button : public Fl_Widget {
public:
    explicit Button(TButton& b) : Fl_Widget(0, 0, 0, 0), button_(b) { clear_visible_focus(); }
    void draw() override;
    int handle(int event) override;
    void SetPressed(bool v) {
        if (v != pressed_) { pressed_ = v; redraw(); }
    }
    bool Pressed() const { return pressed_; }
    TButton& Control() { return button_; }

private:
    TButton& button_;
    bool pressed_ = false;
};

class Panel : public Fl_Group {
public:
    explicit Panel(TPanel& p) : Fl_Group(0, 0, 0, 0), panel_(p) {
        clear_visible_focus();
        end();
        resizable(nullptr);
    }
    void draw() override {
        fl_push_clip(x(), y(), w(), h());
        fl_color(ColorOf(panel_.Color()));
        fl_rectf(x(), y(), w(), h());
        int inset = 0;
        for (TPanelBevel b : {panel_.BevelOuter(), panel_.BevelInner()}) {
            if (b == bvNone) continue;
            const bool raised = b == bvRaised;
            for (int i = 0; i < panel_.BevelWidth(); ++i, ++inset)
                DrawBevel(x() + inset, y() + inset, w() - 2 * inset, h() - 2 * inset,
                          raised ? kHighlight : kShadow, raised ? kShadow : kHighlight);
        }
        draw_children();
        fl_pop_clip();
    }

private:
    TPanel& panel_;
};

class Picture : public Fl_Widget {
public:
    explicit Picture(TImage& i) : Fl_Widget(0, 0, 0, 0), image_(i) { clear_visible_focus(); }
    void draw() override {
        const auto& bmp = image_.Picture();
        if (!bmp || bmp->Width <= 0 || bmp->Height <= 0) return;
        if (!rgb_ || source_ != bmp.get()) Convert(*bmp);
        fl_push_clip(x(), y(), w(), h());
        int px = x(), py = y();
        if (image_.Center()) {
            px += (w() - bmp->Width) / 2;
            py += (h() - bmp->Height) / 2;
        }
        if (image_.Stretch()) {
            std::unique_ptr<Fl_Image> scaled(rgb_->copy(w(), h()));
            scaled->draw(x(), y());
        } else {
            rgb_->draw(px, py);
        }
        fl_pop_clip();
    }
    int handle(int) override { return 0; }

private:
    void Convert(const TBitmap& bmp) {
        data_.resize(static_cast<std::size_t>(bmp.Width) * bmp.Height * 3);
        for (std::size_t i = 0; i < bmp.Pixels.size() && i * 3 + 2 < data_.size(); ++i) {
            const std::uint32_t p = bmp.Pixels[i];
            data_[i * 3] = static_cast<unsigned char>(p >> 16);
            data_[i * 3 + 1] = static_cast<unsigned char>(p >> 8);
            data_[i * 3 + 2] = static_cast<unsigned char>(p);
        }
        rgb_ = std::make_unique<Fl_RGB_Image>(data_.data(), bmp.Width, bmp.Height, 3);
        source_ = &bmp;
    }
    TImage& image_;
    std::vector<unsigned char> data_;
    std::unique_ptr<Fl_RGB_Image> rgb_;
    const TBitmap* source_ = nullptr;
};

// ----------------------------------------------------------------- peers

class WidgetPeer : public ControlPeer {
public:
    WidgetPeer(TControl& c, Fl_Widget* w, Fl_Group* parent) : control_(c), widget_(w) {
        parent->add(w);
        WidgetPeer::BoundsChanged();
    }
    ~WidgetPeer() override {
        if (Fl_Group* g = widget_->parent()) g->remove(widget_);
        delete widget_;
    }
    void BoundsChanged() override;
    void CaptionChanged() override { widget_->redraw(); }
    void FocusChanged() override { widget_->redraw(); }
    Fl_Widget* Widget() const { return widget_; }

private:
    TControl& control_;
    Fl_Widget* widget_;
};

class FormWindow : public Fl_Double_Window {
public:
    explicit FormWindow(TForm& form) : Fl_Double_Window(0, 0, 1, 1), form_(form) {
        end();
        // Controls keep their places when the frame is resized: only a
        // hidden box in the far corner takes up the change.
        corner_ = new Fl_Box(0, 0, 1, 1);
        corner_->clear_visible_focus();
        add(corner_);
        resizable(corner_);
        callback([](Fl_Widget*, void* self) { static_cast<FormWindow*>(self)->form_.CloseRequested(); }, this);
        color(Rgb(kFace));
    }
    int handle(int event) override;
    // Sets the size without moving any control, and makes the current
    // places the ones FLTK keeps on later resizing.
    void Place(int x, int y, int w, int h) {
        Fl_Widget::resize(x, y, w, h);
        ControlsMoved();
    }
    void ControlsMoved() {
        corner_->resize(std::max(0, w() - 1), std::max(0, h() - 1), 1, 1);
        init_sizes();
    }
    void draw() override {
        fl_color(ColorOf(form_.Color()));
        fl_rectf(0, 0, w(), h());
        draw_children();
    }
    TForm& Form() { return form_; }
    bool Active() const { return active_; }
    Button* ButtonOf(TControl* c);
    void MakeVisible() { set_visible(); }

private:
    TForm& form_;
    Fl_Box* corner_;
    bool active_ = false;
    Button* spaceDown_ = nullptr;
};

int DesignPpi(const TControl& c) {
    const TForm* f = c.ParentForm();
    return f ? f->PixelsPerInch() : 96;
}

class FormWindowPeer;

void WidgetPeer::BoundsChanged() {
    int x, y;
    WindowOffset(control_, x, y);
    widget_->resize(x, y, control_.Width(), control_.Height());
    if (auto* win = dynamic_cast<FormWindow*>(widget_->window())) win->ControlsMoved();
    if (Fl_Group* g = widget_->parent()) g->redraw();
}

class FltkBackend : public Backend {
public:
    FltkBackend() { TheBackend = this; }
    ~FltkBackend() override { TheBackend = nullptr; }

    void Open() override {
        const char* name = std::getenv("DISPLAY");
        Display* d = XOpenDisplay(nullptr);
        if (!d) {
            const std::string why = name && *name ? std::string("cannot open display \"") + name + "\""
                                                  : std::string("cannot open display: DISPLAY is not set");
            throw Exception(std::string(program_invocation_short_name) + ": " + why);
        }
        // FLTK warns that it has no input method (see XOpenIM below).
        auto warning = Fl::warning;
        Fl::warning = IgnoreWarning;
        fl_open_display(d);
        Fl::warning = warning;
        displayName_ = DisplayString(d);
        // A write to a server that has gone away must come back as an error
        // (and so to LostDisplay), not kill the program with SIGPIPE.
        std::signal(SIGPIPE, SIG_IGN);
        XSetIOErrorHandler(LostDisplay);
        XSetErrorHandler(ProtocolError);
        ppi_ = 96;
        if (const char* dpi = XGetDefault(d, "Xft", "dpi")) {
            const double v = std::atof(dpi);
            if (v >= 24 && v <= 960) ppi_ = static_cast<int>(std::lround(v));
        }
    }

    int ScreenPixelsPerInch() override { return ppi_; }

    ResolvedFont FontFor(const TFont& f, int designPpi) { return Resolve(f, designPpi, ppi_); }

    TextExtent MeasureText(const TFont& font, int designPpi, std::string_view text) override {
        const ResolvedFont f = FontFor(font, designPpi);
        fl_font(f.face, f.size);
        const std::string s(text);
        return {static_cast<int>(std::ceil(fl_width(s.c_str(), static_cast<int>(s.size())))), fl_height()};
    }

    std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) override;

    std::unique_ptr<ControlPeer> CreateControlPeer(TControl& control, ControlPeer& parent) override {
        Fl_Group* group = ParentGroup(parent);
        if (auto* l = dynamic_cast<TLabel*>(&control))
            return std::make_unique<WidgetPeer>(control, new Label(*l), group);
        if (auto* b = dynamic_cast<TButton*>(&control))
            return std::make_unique<WidgetPeer>(control, new Button(*b), group);
        if (auto* p = dynamic_cast<TPanel*>(&control))
            return std::make_unique<WidgetPeer>(control, new Panel(*p), group);
        if (auto* i = dynamic_cast<TImage*>(&control))
            return std::make_unique<WidgetPeer>(control, new Picture(*i), group);
        throw EInvalidOperation("no native control for " + control.Name());
    }

    void WaitAndDispatch() override {
        Fl::wait(1e20);  // no time-out: idle means asleep
    }

    // FLTK's wait goes on sleeping after a handler that changed what the
    // loop waits for; a message to ourselves ends the sleep.
    void Wake() override {
        if (!fl_display) return;
        if (!wake_) {
            XSetWindowAttributes attr{};
            wake_ = XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), -1, -1, 1, 1, 0, 0,
                                  InputOnly, CopyFromParent, 0, &attr);
        }
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = wake_;
        e.xclient.message_type = XA_INTEGER;
        e.xclient.format = 32;
        XSendEvent(fl_display, wake_, False, NoEventMask, &e);
        XFlush(fl_display);
    }

    void ShowErrorBox(const std::string& title, const std::string& text) override {
        ShowErrorForm(title, text);
    }

    std::shared_ptr<const TBitmap> LoadPicture(std::string_view name) override {
        return LoadBitmapResource(name);
    }

private:
    static void IgnoreWarning(const char*, ...) {}
    // The server went away: nothing can be shown or freed any more, so end
    // at once with a clear word instead of Xlib's.
    static int LostDisplay(Display*) {
        std::fprintf(stderr, "%s: lost the connection to display \"%s\"\n",
                     program_invocation_short_name, displayName_.c_str());
        std::fflush(stderr);
        _exit(1);
    }
    // A request about a window the window manager already destroyed, say:
    // worth a line, not the end of the program.
    static int ProtocolError(Display* d, XErrorEvent* e) {
        char text[256] = {};
        XGetErrorText(d, e->error_code, text, sizeof text - 1);
        std::fprintf(stderr, "%s: X error: %s (request %d.%d, resource 0x%lx)\n",
                     program_invocation_short_name, text, e->request_code, e->minor_code,
                     e->resourceid);
        return 0;
    }
    static inline std::string displayName_;

    Fl_Group* ParentGroup(ControlPeer& parent);
    int ppi_ = 96;
    ::Window wake_ = 0;
};

// ------------------------------------------------------------- form peer

struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class FormWindowPeer : public FormPeer {
public:
    explicit FormWindowPeer(TForm& form)
        : form_(form), window_(new FormWindow(form)), caption_(form.Caption()) {
        window_->label(caption_.c_str());  // FLTK keeps the pointer
    }
    ~FormWindowPeer() override {
        SetModalFor(nullptr);
        window_->hide();
        delete window_;
    }

    FormWindow* Win() const { return window_; }

    void BoundsChanged() override {}
    void CaptionChanged() override {
        caption_ = form_.Caption();
        window_->label(caption_.c_str());
        if (window_->shown()) SetNames(fl_xid(window_));
    }
    void FocusChanged() override {}

    void SetModalFor(TForm* owner) override {
        owner_ = owner;
        auto& stack = ModalStack();
        stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
        if (owner) stack.push_back(this);
    }

    // A click on a window that a modal one disables brings the modal one
    // forward, as a user expects.
    static void ActivateTopModal() {
        auto& stack = ModalStack();
        if (stack.empty() || !stack.back()->window_->shown()) return;
        const ::Window xid = fl_xid(stack.back()->window_);
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = xid;
        e.xclient.message_type = A().netActiveWindow;
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // from an application
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(fl_display, RootWindow(fl_display, fl_screen), False,
                   SubstructureNotifyMask | SubstructureRedirectMask, &e);
        XRaiseWindow(fl_display, xid);
        XFlush(fl_display);
    }

    void EnabledChanged() override {
        // A disabled window drops the button it was pressing.
        for (int i = 0; i < window_->children(); ++i)
            if (auto* b = dynamic_cast<Button*>(window_->child(i))) b->SetPressed(false);
    }

    void Show() override {
        if (window_->shown()) {
            XMapRaised(fl_display, fl_xid(window_));
            return;
        }
        Realize();
    }

    void Hide() override {
        window_->hide();
        // With no window manager to do it, the focus goes back to the owner.
        if (owner_ && owner_->FormPeerPtr() && !WindowManagerRunning()) {
            auto* op = static_cast<FormWindowPeer*>(owner_->FormPeerPtr());
            if (op->Win()->shown()) XSetInputFocus(fl_display, fl_xid(op->Win()), RevertToParent, CurrentTime);
        }
    }

private:
    static std::vector<FormWindowPeer*>& ModalStack() {
        static std::vector<FormWindowPeer*> stack;
        return stack;
    }
    void Realize();
    void SetNames(::Window xid);
    Frame RequestFrameExtents(::Window xid);
    // Everything the window manager reads but the place and size.
    void SetHints(::Window xid);
    void SetSizeHints(::Window xid, int x, int y, int w, int h);

    TForm& form_;
    FormWindow* window_;
    TForm* owner_ = nullptr;
    std::string caption_;
};

void FormWindowPeer::SetNames(::Window xid) {
    const std::string& title = form_.Caption();
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.c_str());
    const int n = static_cast<int>(title.size());
    XChangeProperty(fl_display, xid, A().netWmName, A().utf8String, 8, PropModeReplace, bytes, n);
    XChangeProperty(fl_display, xid, A().netWmIconName, A().utf8String, 8, PropModeReplace, bytes, n);
    XChangeProperty(fl_display, xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, n);
    XChangeProperty(fl_display, xid, XA_WM_ICON_NAME, XA_STRING, 8, PropModeReplace, bytes, n);
}

Frame FormWindowPeer::RequestFrameExtents(::Window xid) {
    Frame f;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = xid;
    e.xclient.message_type = A().netRequestFrameExtents;
    e.xclient.format = 32;
    const ::Window root = RootWindow(fl_display, fl_screen);
    XSendEvent(fl_display, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
    XFlush(fl_display);
    // Wait briefly for the answer; other events stay queued for FLTK.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    struct Match { ::Window w; Atom a; };
    Match m{xid, A().netFrameExtents};
    auto pred = [](Display*, XEvent* ev, XPointer arg) -> Bool {
        const Match* mm = reinterpret_cast<const Match*>(arg);
        return ev->type == PropertyNotify && ev->xproperty.window == mm->w && ev->xproperty.atom == mm->a;
    };
    for (;;) {
        XEvent ev;
        if (XCheckIfEvent(fl_display, &ev, pred, reinterpret_cast<XPointer>(&m))) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{ConnectionNumber(fl_display), POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
        XEventsQueued(fl_display, QueuedAfterReading);
    }
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(fl_display, xid, A().netFrameExtents, 0, 4, False, XA_CARDINAL, &type,
                           &format, &n, &after, &data) == Success && data && n == 4 && format == 32) {
        const long* v = reinterpret_cast<const long*>(data);
        f = {static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
    }
    if (data) XFree(data);
    return f;
}

void FormWindowPeer::SetSizeHints(::Window xid, int x, int y, int w, int h) {
    const bool sizeable = form_.BorderStyle() == bsSizeable;
    XSizeHints* size = XAllocSizeHints();
    size->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
    size->x = x;
    size->y = y;
    size->width = w;
    size->height = h;
    size->win_gravity = StaticGravity;
    if (!sizeable) {
        size->flags |= PMinSize | PMaxSize;
        size->min_width = size->max_width = w;
        size->min_height = size->max_height = h;
    } else {
        size->flags |= PMinSize;
        size->min_width = size->min_height = 1;
    }
    XSetWMNormalHints(fl_display, xid, size);
    XFree(size);
}

void FormWindowPeer::SetHints(::Window xid) {
    const bool sizeable = form_.BorderStyle() == bsSizeable;

    // Motif hints: which functions and decorations the frame offers.
    enum { FUNCTIONS = 1, DECORATIONS = 2 };
    enum { F_RESIZE = 2, F_MOVE = 4, F_MINIMIZE = 8, F_MAXIMIZE = 16, F_CLOSE = 32 };
    enum { D_BORDER = 2, D_RESIZEH = 4, D_TITLE = 8, D_MENU = 16, D_MINIMIZE = 32, D_MAXIMIZE = 64 };
    const unsigned icons = form_.BorderIcons();
    const bool menu = (icons & biSystemMenu) != 0;
    long functions = F_MOVE, decorations = 0;
    if (form_.BorderStyle() != bsNone) decorations |= D_BORDER | D_TITLE;
    if (sizeable) { functions |= F_RESIZE; decorations |= D_RESIZEH; }
    if (menu) {
        functions |= F_CLOSE;
        decorations |= D_MENU;
        if ((icons & biMinimize) && form_.BorderStyle() != bsDialog) { functions |= F_MINIMIZE; decorations |= D_MINIMIZE; }
        if ((icons & biMaximize) && sizeable) { functions |= F_MAXIMIZE; decorations |= D_MAXIMIZE; }
    }
    long motif[5] = {FUNCTIONS | DECORATIONS, functions, decorations, 0, 0};
    XChangeProperty(fl_display, xid, A().motifWmHints, A().motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);

    Atom type = (owner_ || form_.BorderStyle() == bsDialog || !sizeable) && Application->MainForm() != &form_
                    ? A().netWmWindowTypeDialog : A().netWmWindowTypeNormal;
    XChangeProperty(fl_display, xid, A().netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    if (owner_) {
        Atom modal = A().netWmStateModal;
        XChangeProperty(fl_display, xid, A().netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&modal), 1);
    } else {
        XDeleteProperty(fl_display, xid, A().netWmState);
    }
    ::Window leader = 0;
    if (TForm* main = Application->MainForm(); main && main != &form_ && main->FormPeerPtr()) {
        auto* mp = static_cast<FormWindowPeer*>(main->FormPeerPtr());
        if (mp->Win()->shown()) leader = fl_xid(mp->Win());
    }
    ::Window transientFor = 0;
    if (owner_ && owner_->FormPeerPtr()) {
        auto* op = static_cast<FormWindowPeer*>(owner_->FormPeerPtr());
        if (op->Win()->shown()) transientFor = fl_xid(op->Win());
    }
    if (transientFor) XSetTransientForHint(fl_display, xid, transientFor);

    XWMHints* wm = XAllocWMHints();
    wm->flags = InputHint | StateHint | WindowGroupHint;
    wm->input = True;
    wm->initial_state = NormalState;
    wm->window_group = leader ? leader : xid;
    SetIconHints(fl_display, xid, wm);
    XSetWMHints(fl_display, xid, wm);
    XFree(wm);
    SetNetWmIcon(fl_display, xid);

    // The class is the program's name with a capital, as X programs do.
    std::string resName = program_invocation_short_name;
    std::string resClass = resName;
    if (!resClass.empty()) resClass[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(resClass[0])));
    XClassHint cls{resName.data(), resClass.data()};
    XSetClassHint(fl_display, xid, &cls);

    Atom protocols[] = {A().wmDeleteWindow};
    XSetWMProtocols(fl_display, xid, protocols, 1);
    long pid = static_cast<long>(getpid());
    XChangeProperty(fl_display, xid, A().netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XTextProperty tp;
        char* list[] = {host};
        if (XStringListToTextProperty(list, 1, &tp)) {
            XSetWMClientMachine(fl_display, xid, &tp);
            XFree(tp.value);
        }
    }
    SetNames(xid);
}

void FormWindowPeer::Realize() {
    Display* d = fl_display;
    const ::Window root = RootWindow(d, fl_screen);
    const int screenW = DisplayWidth(d, fl_screen), screenH = DisplayHeight(d, fl_screen);

    // Created unmapped at a provisional size; hints first, then the frame.
    XSetWindowAttributes attr{};
    attr.colormap = fl_colormap;
    attr.border_pixel = 0;
    attr.bit_gravity = NorthWestGravity;
    attr.background_pixel = 0;  // the first paint comes with the first expose
    attr.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                      KeymapStateMask | FocusChangeMask | ButtonPressMask | ButtonReleaseMask |
                      EnterWindowMask | LeaveWindowMask | PointerMotionMask | PropertyChangeMask;
    int cw = std::max(1, form_.SizeIsClient() ? form_.ClientWidth() : form_.Width());
    int ch = std::max(1, form_.SizeIsClient() ? form_.ClientHeight() : form_.Height());
    const ::Window xid = XCreateWindow(d, root, 0, 0, static_cast<unsigned>(cw), static_cast<unsigned>(ch), 0,
                                       fl_visual->depth, InputOutput, fl_visual->visual,
                                       CWColormap | CWBorderPixel | CWBitGravity | CWEventMask, &attr);
    SetHints(xid);
    SetSizeHints(xid, 0, 0, cw, ch);
    const bool wm = WindowManagerRunning();
    const Frame f = wm ? RequestFrameExtents(xid) : Frame{};
    form_.SetFrame(f.left, f.top, f.right, f.bottom);
    cw = std::max(1, form_.ClientWidth());
    ch = std::max(1, form_.ClientHeight());
    const int outerW = cw + f.left + f.right, outerH = ch + f.top + f.bottom;

    int outerX = form_.Left(), outerY = form_.Top();
    if (form_.Position() == poScreenCenter) {
        outerX = (screenW - outerW) / 2;
        outerY = (screenH - outerH) / 2;
    }
    // Never off the top-left corner: the title bar stays reachable.
    outerX = std::max(0, outerX);
    outerY = std::max(0, outerY);
    const int x = outerX + f.left, y = outerY + f.top;
    XMoveResizeWindow(d, xid, x, y, static_cast<unsigned>(cw), static_cast<unsigned>(ch));
    SetSizeHints(xid, x, y, cw, ch);
    form_.TControl::SetBounds(outerX, outerY, outerW, outerH);

    window_->Place(x, y, cw, ch);
    Fl_X::set_xid(window_, xid);
    window_->MakeVisible();
    window_->redraw();
    XMapWindow(d, xid);
    // No window manager gives a new window the focus: take it, as the user
    // opened this window to use it. Without one the map is immediate, so
    // the window is viewable when the server gets this.
    if (!wm) XSetInputFocus(d, xid, RevertToParent, CurrentTime);
    XFlush(d);
}

std::unique_ptr<FormPeer> FltkBackend::CreateFormPeer(TForm& form) {
    return std::make_unique<FormWindowPeer>(form);
}

Fl_Group* FltkBackend::ParentGroup(ControlPeer& parent) {
    if (auto* fp = dynamic_cast<FormWindowPeer*>(&parent)) return fp->Win();
    if (auto* wp = dynamic_cast<WidgetPeer*>(&parent))
        if (auto* g = dynamic_cast<Fl_Group*>(wp->Widget())) return g;
    throw EInvalidOperation("a control cannot hold controls here");
}

// ------------------------------------------------------ widget behaviour

void Label::draw() {
    const ResolvedFont f = TheBackend->FontFor(label_.Font(), DesignPpi(label_));
    fl_push_clip(x(), y(), w(), h());
    const TControl* parent = label_.Parent();
    fl_color(ColorOf(parent ? parent->Color() : clBtnFace));
    fl_rectf(x(), y(), w(), h());
    DrawText(label_.Caption(), label_.ShowAccelChar(), f, ColorOf(label_.Font().Color), x(), y());
    fl_pop_clip();
}

void Button::draw() {
    const int X = x(), Y = y(), W = w(), H = h();
    fl_color(ColorOf(button_.Color()));
    fl_rectf(X, Y, W, H);
    int inset = 0;
    const bool active = button_.Active();
    if (active) {
        fl_color(Rgb(0x000000));
        fl_rect(X, Y, W, H);
        inset = 1;
    }
    const int bx = X + inset, by = Y + inset, bw = W - 2 * inset, bh = H - 2 * inset;
    if (pressed_) {
        fl_color(Rgb(kShadow));
        fl_rect(bx, by, bw, bh);
    } else {
        DrawBevel(bx, by, bw, bh, kHighlight, kDarkShadow);
        DrawBevel(bx + 1, by + 1, bw - 2, bh - 2, kFace, kShadow);
    }
    const ResolvedFont f = TheBackend->FontFor(button_.Font(), DesignPpi(button_));
    fl_font(f.face, f.size);
    const std::string text = StripAccelChars(button_.Caption());
    const int tw = static_cast<int>(std::lround(fl_width(text.c_str(), static_cast<int>(text.size()))));
    const int th = fl_height();
    const int shift = pressed_ ? 1 : 0;
    const int tx = X + (W - tw) / 2 + shift, ty = Y + (H - th) / 2 + shift;
    fl_push_clip(bx + 2, by + 2, std::max(0, bw - 4), std::max(0, bh - 4));
    DrawText(button_.Caption(), true, f, ColorOf(button_.Font().Color), tx, ty);
    fl_pop_clip();
    auto* win = dynamic_cast<FormWindow*>(window());
    if (button_.Focused() && win && win->Active()) {
        // The dotted focus rectangle, inside the bevel.
        fl_color(Rgb(0x000000));
        fl_line_style(FL_DOT, 1);
        fl_rect(X + 4, Y + 4, W - 8, H - 8);
        fl_line_style(FL_SOLID, 0);
    }
}

int Button::handle(int event) {
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() != FL_LEFT_MOUSE || !button_.CanFocus()) return 1;
        button_.SetFocus();
        SetPressed(true);
        return 1;
    case FL_DRAG:
        SetPressed(Fl::event_inside(this));
        return 1;
    case FL_RELEASE:
        if (Fl::event_button() != FL_LEFT_MOUSE) return 1;
        if (pressed_) {
            SetPressed(false);
            button_.Click();
        }
        return 1;
    case FL_ENTER:
    case FL_LEAVE:
    case FL_MOVE:
        return 1;
    default:
        return 0;
    }
}

Button* FormWindow::ButtonOf(TControl* c) {
    if (!c || !c->Peer()) return nullptr;
    auto* wp = dynamic_cast<WidgetPeer*>(c->Peer());
    return wp ? dynamic_cast<Button*>(wp->Widget()) : nullptr;
}

int FormWindow::handle(int event) {
    try {
        switch (event) {
        case FL_FOCUS:
            active_ = true;
            redraw();
            return 1;
        case FL_UNFOCUS:
            active_ = false;
            if (spaceDown_) { spaceDown_->SetPressed(false); spaceDown_ = nullptr; }
            redraw();
            return 1;
        case FL_PUSH:
            if (!form_.Enabled()) {
                FormWindowPeer::ActivateTopModal();
                return 1;
            }
            return Fl_Double_Window::handle(event);
        case FL_RELEASE:
        case FL_DRAG:
        case FL_MOUSEWHEEL:
            if (!form_.Enabled()) return 1;
            return Fl_Double_Window::handle(event);
        case FL_KEYBOARD: {
            if (!form_.Enabled()) return 1;
            const int key = Fl::event_key();
            const bool shift = Fl::event_state(FL_SHIFT) != 0;
            const bool alt = Fl::event_state(FL_ALT) != 0;
            const bool ctrl = Fl::event_state(FL_CTRL) != 0;
            if (key == ' ' && !alt && !ctrl) {
                if (Button* b = ButtonOf(form_.ActiveControl())) {
                    spaceDown_ = b;
                    b->SetPressed(true);
                }
                return 1;
            }
            int vk = 0;
            switch (key) {
            case FL_Tab: vk = VK_TAB; break;
            case FL_Enter: case FL_KP_Enter: vk = VK_RETURN; break;
            case FL_Escape: vk = VK_ESCAPE; break;
            case FL_Left: vk = VK_LEFT; break;
            case FL_Right: vk = VK_RIGHT; break;
            case FL_Up: vk = VK_UP; break;
            case FL_Down: vk = VK_DOWN; break;
            default: break;
            }
            if (vk && !ctrl) return form_.DialogKey(vk, shift, alt) ? 1 : 1;
            if (!ctrl && key >= 0x20 && key < 0x7F) {
                const char c = Fl::event_text() && Fl::event_length() == 1 ? Fl::event_text()[0]
                                                                          : static_cast<char>(key);
                form_.DialogChar(c, alt);
            }
            return 1;  // nothing reaches FLTK's own shortcuts (Escape closes)
        }
        case FL_KEYUP:
            if (Fl::event_key() == ' ' && spaceDown_) {
                Button* b = spaceDown_;
                spaceDown_ = nullptr;
                b->SetPressed(false);
                if (form_.Enabled()) b->Control().Click();
            }
            return 1;
        case FL_SHORTCUT:
            return 1;
        default:
            return Fl_Double_Window::handle(event);
        }
    } catch (...) {
        Application->HandleException();
        return 1;
    }
}

}  // namespace

std::unique_ptr<Backend> CreatePlatformBackend() { return std::make_unique<FltkBackend>(); }

}  // namespace vcl

// Nothing in the program takes text, so it needs no input method; FLTK opens
// one with the display all the same, and Xlib then parses the locale's whole
// Compose table on every start. This definition takes the place of Xlib's,
// and FLTK reads keys without one.
extern "C" XIM XOpenIM(Display*, XrmDatabase, char*, char*) { return nullptr; }
