// The canvas the FLTK widgets give their controls to paint on: fl_* calls
// at the widget's place in the window.
#pragma once

#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <memory>
#include <vector>

#include "Canvas.h"
#include "Controls.h"

namespace vcl::fltk {

// FLTK draws RGB bytes: a picture converted once, for a widget that draws
// it again on every paint.
class RgbPicture {
public:
    Fl_RGB_Image& Of(const TBitmap& bmp);

private:
    std::vector<unsigned char> data_;
    std::unique_ptr<Fl_RGB_Image> rgb_;
    std::uint64_t serial_ = 0;  // of the picture converted: an address may be another's later
};

// Clipped to the widget from construction to destruction; fonts resolved
// for `control`'s form on the screen in use, system colours in `scheme`.
// `pictures`, where given, keeps the converted picture for the next paint.
class FltkCanvas : public TCanvas {
public:
    FltkCanvas(const Fl_Widget& widget, const TControl& control, TColorScheme scheme,
               RgbPicture* pictures = nullptr);
    ~FltkCanvas() override;
    FltkCanvas(const FltkCanvas&) = delete;
    FltkCanvas& operator=(const FltkCanvas&) = delete;

    void FillRect(const TRect& r, TColor color) override;
    void HLine(int x, int y, int x1, TColor color) override;
    void VLine(int x, int y, int y1, TColor color) override;
    void FrameRect(const TRect& r, TColor color) override;
    void FocusRect(const TRect& r, TColor color) override;
    TextExtent MeasureText(const TFont& font, std::string_view text) override;
    void TextOut(int left, int top, std::string_view text, const TFont& font, TColor color,
                 int underline = -1) override;
    void DrawPicture(const TBitmap& picture, const TRect& r) override;
    void PushClip(const TRect& r) override;
    void PopClip() override;

private:
    void UseFont(const TFont& font) const;
    void UseColor(TColor color) const;
    int x_, y_;  // the widget's top-left in the window
    int designPpi_;
    TColorScheme scheme_;
    RgbPicture* pictures_;
};

}  // namespace vcl::fltk
