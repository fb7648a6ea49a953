// The class library on FLTK 1.3 and X11.
//
// FLTK draws and delivers events; each form's X window is made by its peer
// (FormPeer.h). Keyboard handling and focus belong to the core; no FLTK
// widget takes the focus. The rooms of this backend:
//   FltkBackend   the display, the event loop and its wake-up, X errors,
//                 and the factory of peers
//   FltkLoop      what else the loop waits on, for the core (EventLoop.h)
//   FormPeer      a form's X window: creation, placing, showing, modality
//   FormWidget    a form's FLTK window: painting and the key map
//   Peers         the peers of the other controls
//   Widgets       the widgets that draw labels, buttons, panels, pictures
//   Drawing       colours, bevels, text with its accelerator underlined
//   Fonts         font families and faces
// and, without FLTK: in ../x11/ the window manager's side (hints, names,
// frame extents, activation), the atoms, the icon, the monitors, start-up
// feedback and the library stand-ins; in platform/fonts/ which installed
// family can show the text.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <utility>

#include "Backend.h"
#include "FltkLoop.h"

namespace vcl::fltk {

class FltkBackend : public Backend {
public:
    FltkBackend() = default;
    // After a Wayland compositor was tried and failed: what Open says, with
    // the missing DISPLAY, where there is no X server either.
    explicit FltkBackend(std::string waylandFailure) : waylandFailure_(std::move(waylandFailure)) {}

    void Open() override;
    int ScreenPixelsPerInch() override { return ppi_; }
    TextExtent MeasureText(const TFont& font, int designPpi, std::string_view text) override;

    std::unique_ptr<vcl::FormPeer> CreateFormPeer(TForm& form, vcl::FormPeer* owner) override;
    std::unique_ptr<ControlPeer> CreatePeer(TControl& control, ControlPeer& parent) override;

    void WaitAndDispatch() override;
    void Wake() override;
    EventLoop* Loop() override { return &loop_; }
    void ShowErrorBox(const std::string& title, const std::string& text) override;
    std::span<const unsigned char> PictureResource(std::string_view name) override;

private:
    std::string waylandFailure_;
    int ppi_ = 96;
    ::Window wake_ = 0;
    FltkLoop loop_;
};

// For the list of backends: X11 opens at Open, where it says what stands in
// its way, after what the backends tried before (`tried`).
std::unique_ptr<Backend> CreateBackend(std::string& why, std::string& tried);

}  // namespace vcl::fltk
