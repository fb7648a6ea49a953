// The driver that a windowing backend implements. The class library calls
// it, and so does the accessibility bridge, which asks it for nothing but
// what the core cannot know. One backend is linked into a program.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "EventLoop.h"
#include "Graphics.h"

namespace vcl {

class TControl;
class TForm;

struct TextExtent {
    int Width = 0;
    int Height = 0;  // ascent plus descent of the font
};

// The native side of one control. It reads what it shows from its control
// whenever told that something changed.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void BoundsChanged() = 0;
    virtual void CaptionChanged() = 0;
    // The form's focused control or default button changed: a button
    // redraws its frame (see TButton::Active).
    virtual void FocusChanged() = 0;
    // What the control shows of its state changed: enabled, pressed.
    virtual void StateChanged() = 0;
};

class FormPeer : public ControlPeer {
public:
    // Maps the window at the place TForm::PlaceIn gives, with the outer or
    // client size its form gives.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // StateChanged, for a form: a disabled window takes no mouse or
    // keyboard input and no close request; a modal form disables the
    // others while it is shown.
    // Marks the window modal for `owner` (null: not modal) before Show.
    virtual void SetModalFor(TForm* owner) = 0;
    // The system colours changed: the window and everything on it repaint
    // in the colours now in force.
    virtual void ColorsChanged() = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Connects to the display. Throws rtl::Exception saying why it cannot.
    virtual void Open() = 0;
    virtual int ScreenPixelsPerInch() = 0;
    // The extent of one line of text in the font as it is shown on this
    // screen (see FontPixelSize).
    virtual TextExtent MeasureText(const TFont& font, int designPixelsPerInch,
                                   std::string_view text) = 0;
    // The same for a control's text in its font, on the screen its form is
    // on now. By default MeasureText; a backend whose forms each follow the
    // density of their own monitor measures at that.
    virtual TextExtent MeasureControlText(const TControl& control, std::string_view text);

    // `owner` is the peer of the form this one belongs to (the main form's),
    // null for the main form itself and for forms made before it.
    virtual std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, FormPeer* owner) = 0;
    // The native side of any control but a form. A backend that draws
    // controls itself gives every kind its one painted peer, which paints
    // the control's look (TControl::Paint) and hands the pointer to the
    // core; one with native controls gives those kinds it has its own.
    // `parent` is the peer of the control's parent, a form's or a panel's.
    virtual std::unique_ptr<ControlPeer> CreatePeer(TControl& control, ControlPeer& parent) = 0;

    // Blocks until at least one event has come, then dispatches what has
    // come. Never polls.
    virtual void WaitAndDispatch() = 0;
    // Makes a WaitAndDispatch in progress return once the current event is
    // handled: the loop has something to look at (a modal result, the end).
    virtual void Wake() = 0;
    // The same loop, for what else waits on it (EventLoop.h); null where
    // the backend offers none. Win32 offers none: nothing on Windows waits
    // on a descriptor, and its message loop has no checks before a sleep.
    virtual EventLoop* Loop() { return nullptr; }

    // A modal message box with the error icon and an OK button.
    virtual void ShowErrorBox(const std::string& title, const std::string& text) = 0;

    // The stored bytes of a picture among the program's resources: a .bmp
    // file, or a DIB as a BITMAP resource holds it; empty when there is
    // none. They must stay valid for the whole run. The core decodes them.
    virtual std::span<const unsigned char> PictureResource(std::string_view name) = 0;
};

// The backend in use, created on first use by the linked backend's factory.
Backend& Platform();
// Replaces the backend (tests); returns the previous one.
std::unique_ptr<Backend> UsePlatform(std::unique_ptr<Backend> backend);
// Defined by the linked backend.
std::unique_ptr<Backend> CreatePlatformBackend();

// Pixel size of a font's characters on a screen of `screenPpi`, for a font
// designed at `designPpi`.
int FontPixelSize(const TFont& font, int designPpi, int screenPpi);

}  // namespace vcl
