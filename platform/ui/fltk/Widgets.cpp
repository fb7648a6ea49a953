#include "Widgets.h"

#include <FL/Fl.H>

#include "FltkCanvas.h"
#include "FormWidget.h"

namespace vcl::fltk {

// ------------------------------------------------------------------ label

LabelWidget::LabelWidget(TLabel& label) : Fl_Widget(0, 0, 0, 0), label_(label) { clear_visible_focus(); }

void LabelWidget::draw() {
    FltkCanvas canvas(*this, label_);
    label_.Paint(canvas);
}

// ----------------------------------------------------------------- button

ButtonWidget::ButtonWidget(TButton& button) : Fl_Widget(0, 0, 0, 0), button_(button) { clear_visible_focus(); }

void ButtonWidget::draw() {
    FltkCanvas canvas(*this, button_);
    button_.Paint(canvas);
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
    // The controls inside are clipped to the panel too.
    FltkCanvas canvas(*this, panel_);
    panel_.Paint(canvas);
    draw_children();
}

// ------------------------------------------------------------------ image

ImageWidget::ImageWidget(TImage& image) : Fl_Widget(0, 0, 0, 0), image_(image) { clear_visible_focus(); }

void ImageWidget::draw() {
    FltkCanvas canvas(*this, image_, &picture_);
    image_.Paint(canvas);
}

}  // namespace vcl::fltk
