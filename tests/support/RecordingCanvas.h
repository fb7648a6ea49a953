// A canvas with no display, for testing the looks the core paints: it logs
// each call, and where it is given a size it also sets the pixels of a
// character grid, one letter per colour, so that a look can be read as a
// picture.
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace vcl::testing {

class RecordingCanvas : public TCanvas {
public:
    RecordingCanvas() = default;
    // A grid of w x h pixels, all '?' until painted.
    RecordingCanvas(int w, int h) : pixels(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '?')) {}

    // Text metrics whatever the font: each character charWidth wide, the
    // line textHeight high.
    int charWidth = 6;
    int textHeight = 13;
    // Device pixels to one of the core's, as a Wayland output at 200 % has 2.
    int deviceScale = 1;
    // "fill 0,0 75x25 clBtnFace", "hline 1,1..73 clBtnHighlight",
    // "text 25,6 'Exit' u1 clWindowText", "clip 3,3 69x19", "unclip", ...
    std::vector<std::string> log;
    // Rows of the grid: F clBtnFace, L cl3DLight, H clBtnHighlight,
    // S clBtnShadow, D cl3DDkShadow, K clBlack, W clWhite, V clWindow, '.' the focus
    // rectangle, '#' any other colour. Text and pictures are not set.
    std::vector<std::string> pixels;

    void FillRect(const TRect& r, TColor color) override;
    void HLine(int x, int y, int x1, TColor color) override;
    void VLine(int x, int y, int y1, TColor color) override;
    void FrameRect(const TRect& r, TColor color) override;
    void FocusRect(const TRect& r, TColor color) override;
    TextExtent MeasureText(const TFont& font, std::string_view text) override;
    void TextOut(int left, int top, std::string_view text, const TFont& font, TColor color,
                 int underline = -1) override;
    void DrawPicture(const TBitmap& picture, const TRect& r) override;
    int DeviceScale() const override { return deviceScale; }
    void PushClip(const TRect& r) override;
    void PopClip() override;

private:
    void Set(int x, int y, char c);
    void Frame(const TRect& r, char c);
    std::vector<TRect> clips_;
};

// clBtnFace, clBlack, ... by name; any other colour as $00BBGGRR.
std::string ColorName(TColor color);

}  // namespace vcl::testing
