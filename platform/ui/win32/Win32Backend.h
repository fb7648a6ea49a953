// The class library on native Win32 controls: the backend proper. It
// registers the window classes, runs the message loop and makes the peers;
// each room of it has a file of its own:
//   WinApi.h        the core's headers and <windows.h>, in the order that compiles
//   Window          the window base, the window procedure, the window classes
//   Gdi             colours, brushes, fonts, text measuring
//   Accessible      what screen readers learn of the program's own window classes
//   ControlPeers    labels, buttons, panels, pictures; what a container does for its controls
//   FormPeer        form windows: frame, placement, activation, ownership
//   DialogKeys      the dialog keys handed to the core before dispatching
#pragma once

#include "WinApi.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vcl::win32 {

class Win32Backend : public Backend {
public:
    void Open() override;
    int ScreenPixelsPerInch() override;
    TextExtent MeasureText(const TFont& font, int designPpi, std::string_view text) override;
    TextExtent MeasureControlText(const TControl& control, std::string_view text) override;

    std::unique_ptr<vcl::FormPeer> CreateFormPeer(TForm& form, vcl::FormPeer* owner) override;
    std::unique_ptr<ControlPeer> CreatePeer(TControl& control, ControlPeer& parent) override;

    void WaitAndDispatch() override;
    void Wake() override;
    void ShowErrorBox(const std::string& title, const std::string& text) override;
    std::span<const unsigned char> PictureResource(std::string_view name) override;

private:
    bool opened_ = false;
};

}  // namespace vcl::win32
