#include "Widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <string>

#include "Drawing.h"
#include "FormWidget.h"
#include "Fonts.h"

namespace vcl::fltk {

// ------------------------------------------------------------------ label

LabelWidget::LabelWidget(TLabel& label) : Fl_Widget(0, 0, 0, 0), label_(label) { clear_visible_focus(); }

void LabelWidget::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_color(ColorOf(label_.Color()));
    fl_rectf(x(), y(), w(), h());
    DrawText(label_.Caption(), label_.ShowAccelChar(), FontOf(label_), ColorOf(label_.Font().Color), x(), y());
    fl_pop_clip();
}

// ----------------------------------------------------------------- button

ButtonWidget::ButtonWidget(TButton& button) : Fl_Widget(0, 0, 0, 0), button_(button) { clear_visible_focus(); }

void ButtonWidget::draw() {
    const int X = x(), Y = y(), W = w(), H = h();
    fl_color(ColorOf(button_.Color()));
    fl_rectf(X, Y, W, H);
    // The button Enter would press has the heavy frame.
    int inset = 0;
    if (button_.Active()) {
        fl_color(Rgb(0x000000));
        fl_rect(X, Y, W, H);
        inset = 1;
    }
    const int bx = X + inset, by = Y + inset, bw = W - 2 * inset, bh = H - 2 * inset;
    const bool pressed = button_.Pressed();
    if (pressed) {
        fl_color(Rgb(kShadow));
        fl_rect(bx, by, bw, bh);
    } else {
        DrawBevel(bx, by, bw, bh, kHighlight, kDarkShadow);
        DrawBevel(bx + 1, by + 1, bw - 2, bh - 2, kFace, kShadow);
    }
    const ResolvedFont f = FontOf(button_);
    fl_font(f.face, f.size);
    const std::string text = StripAccelChars(button_.Caption());
    const int tw = static_cast<int>(std::lround(fl_width(text.c_str(), static_cast<int>(text.size()))));
    const int th = fl_height();
    const int shift = pressed ? 1 : 0;
    const int tx = X + (W - tw) / 2 + shift, ty = Y + (H - th) / 2 + shift;
    fl_push_clip(bx + 2, by + 2, std::max(0, bw - 4), std::max(0, bh - 4));
    DrawText(button_.Caption(), true, f, ColorOf(button_.Font().Color), tx, ty);
    fl_pop_clip();
    auto* form = dynamic_cast<FormWidget*>(window());
    if (button_.Focused() && form && form->Active()) {
        // The dotted focus rectangle, inside the bevel.
        fl_color(Rgb(0x000000));
        fl_line_style(FL_DOT, 1);
        fl_rect(X + 4, Y + 4, W - 8, H - 8);
        fl_line_style(FL_SOLID, 0);
    }
}

int ButtonWidget::handle(int event) {
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() != FL_LEFT_MOUSE || !button_.CanFocus()) return 1;
        button_.SetFocus();
        button_.SetPressed(true);
        return 1;
    case FL_DRAG:
        button_.SetPressed(Fl::event_inside(this));
        return 1;
    case FL_RELEASE:
        if (Fl::event_button() != FL_LEFT_MOUSE) return 1;
        if (button_.Pressed()) {
            button_.SetPressed(false);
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

// ------------------------------------------------------------------ panel

PanelWidget::PanelWidget(TPanel& panel) : Fl_Group(0, 0, 0, 0), panel_(panel) {
    clear_visible_focus();
    end();
    resizable(nullptr);
}

void PanelWidget::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_color(ColorOf(panel_.Color()));
    fl_rectf(x(), y(), w(), h());
    DrawBevelRings(panel_.BevelRings(), x(), y(), w(), h());
    draw_children();
    fl_pop_clip();
}

// ------------------------------------------------------------------ image

ImageWidget::ImageWidget(TImage& image) : Fl_Widget(0, 0, 0, 0), image_(image) { clear_visible_focus(); }

void ImageWidget::draw() {
    const auto& bmp = image_.Picture();
    const TRect r = image_.PictureRect();
    if (!bmp || r.Width() <= 0 || r.Height() <= 0) return;
    if (!rgb_ || source_ != bmp.get()) Convert(*bmp);
    fl_push_clip(x(), y(), w(), h());
    if (r.Width() != bmp->Width || r.Height() != bmp->Height) {
        std::unique_ptr<Fl_Image> scaled(rgb_->copy(r.Width(), r.Height()));
        scaled->draw(x() + r.Left, y() + r.Top);
    } else {
        rgb_->draw(x() + r.Left, y() + r.Top);
    }
    fl_pop_clip();
}

void ImageWidget::Convert(const TBitmap& bmp) {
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

}  // namespace vcl::fltk
