// A backend with no display, for testing the class library's core: fixed
// font metrics, peers that log what they are told, and an event loop that
// runs scripted steps.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Backend.h"

namespace vcl::testing {

class RecordingBackend : public Backend {
public:
    // Text metrics: each character is `charWidth` wide at 11 px and the
    // line `textHeight` high at 11 px, both in proportion to the size.
    int charWidth = 6;
    int textHeight = 13;
    int ppi = 96;
    std::vector<std::string> log;            // "show FormX", "error Title: text", ...
    std::deque<std::function<void()>> steps;  // run one per WaitAndDispatch
    // Each peer made: "TButton Button1", "TForm FormTwo owned by FormOne".
    std::vector<std::string> peers;
    // How often each control's peer was told that the focus changed.
    std::map<std::string, int> focusChanges;

    void Open() override {}
    int ScreenPixelsPerInch() override { return ppi; }
    TextExtent MeasureText(const TFont& font, int designPpi, std::string_view text) override;
    std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, FormPeer* owner) override;
    std::unique_ptr<ControlPeer> CreatePeer(TControl& control, ControlPeer& parent) override;
    void WaitAndDispatch() override;
    void Wake() override { ++wakes; }
    int wakes = 0;
    void ShowErrorBox(const std::string& title, const std::string& text) override;
    // TESTPICTURE: a 3 x 2 .bmp file, TESTDIB the same as a DIB; anything
    // else from the program's own resources, where the test links them.
    std::span<const unsigned char> PictureResource(std::string_view name) override;
    int pictureReads = 0;
};

// The backend in use, as the recording one the tests link.
RecordingBackend& Recorder();

}  // namespace vcl::testing
