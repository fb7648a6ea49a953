/*
 * Paints the control through the core on an FltkCanvas, then draws the children over that
 * painting.
 */
#include "Widgets.h"

#include "Forms.h"

namespace vcl::fltk {

PaintedWidget::PaintedWidget(TControl& control) : Fl_Group(0, 0, 0, 0), control_(control) {
    clear_visible_focus();
    end();
    resizable(nullptr);
}

void PaintedWidget::draw() {
    FltkCanvas canvas(*this, control_, Application->ColorScheme(), &picture_);
    control_.Paint(canvas);
    draw_children();
}

}  // namespace vcl::fltk
