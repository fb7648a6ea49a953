#include "FormWidget.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "Drawing.h"
#include "FormPeer.h"
#include "Peers.h"
#include "x11/StartupNotify.h"

namespace vcl::fltk {
namespace {

// The core's virtual key for an FLTK key, or 0.
int VirtualKey(int key) {
    switch (key) {
    case FL_Tab: return VK_TAB;
    case FL_Enter: case FL_KP_Enter: return VK_RETURN;
    case FL_Escape: return VK_ESCAPE;
    case FL_Left: return VK_LEFT;
    case FL_Right: return VK_RIGHT;
    case FL_Up: return VK_UP;
    case FL_Down: return VK_DOWN;
    case ' ': return VK_SPACE;
    default: return 0;
    }
}

}  // namespace

FormWidget::FormWidget(TForm& form) : Fl_Double_Window(0, 0, 1, 1), form_(form) {
    end();
    // Controls keep their places when the frame is resized: only a hidden
    // box in the far corner takes up the change.
    corner_ = new Fl_Box(0, 0, 1, 1);
    corner_->clear_visible_focus();
    add(corner_);
    resizable(corner_);
    callback([](Fl_Widget*, void* self) { static_cast<FormWidget*>(self)->form_.CloseRequested(); }, this);
    color(ColorOf(clBtnFace, Application->ColorScheme()));
}

void FormWidget::Place(int x, int y, int w, int h) {
    Fl_Widget::resize(x, y, w, h);
    ControlsMoved();
}

void FormWidget::ControlsMoved() {
    corner_->resize(std::max(0, w() - 1), std::max(0, h() - 1), 1, 1);
    init_sizes();
}

void FormWidget::draw() {
    fl_color(ColorOf(form_.Color(), Application->ColorScheme()));
    fl_rectf(0, 0, w(), h());
    draw_children();
    // The program's first window on screen ends the launcher's feedback.
    x11::Startup().Complete(fl_display);
    form_.Painted();
}

int FormWidget::handle(int event) {
    // No exception may cross FLTK's frames.
    try {
        switch (event) {
        case FL_FOCUS:
            form_.SetWindowActive(true);
            redraw();
            return 1;
        case FL_UNFOCUS:
            form_.SetWindowActive(false);
            redraw();
            return 1;
        case FL_PUSH:
            if (!form_.Enabled()) {
                // A click on a window that a modal one disables brings the
                // modal one forward, as a user expects.
                FormPeer::ActivateTopModal();
                return 1;
            }
            // The pointer is the core's: it decides what a press does.
            if (Fl::event_button() == FL_LEFT_MOUSE) form_.PointerDown(Fl::event_x(), Fl::event_y());
            return 1;
        case FL_DRAG:
            form_.PointerMove(Fl::event_x(), Fl::event_y());
            return 1;
        case FL_RELEASE:
            if (Fl::event_button() == FL_LEFT_MOUSE) form_.PointerUp(Fl::event_x(), Fl::event_y());
            return 1;
        case FL_MOUSEWHEEL:
            return 1;
        case FL_KEYBOARD:
            return form_.PreviewKey(true) ? 1 : HandleKey();
        case FL_KEYUP:
            return form_.PreviewKey(false) ? 1 : HandleKeyUp();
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

int FormWidget::HandleKey() {
    if (!form_.Enabled()) return 1;
    const int key = Fl::event_key();
    const bool shift = Fl::event_state(FL_SHIFT) != 0;
    const bool alt = Fl::event_state(FL_ALT) != 0;
    const bool ctrl = Fl::event_state(FL_CTRL) != 0;
    if (ctrl) return 1;
    if (const int vk = VirtualKey(key)) {
        form_.DialogKey(vk, shift, alt);
    } else if (key >= 0x20 && key < 0x7F) {
        const char c = Fl::event_text() && Fl::event_length() == 1 ? Fl::event_text()[0] : static_cast<char>(key);
        form_.DialogChar(c, alt);
    }
    return 1;  // nothing reaches FLTK's own shortcuts (Escape closes)
}

int FormWidget::HandleKeyUp() {
    if (const int vk = VirtualKey(Fl::event_key())) form_.DialogKeyUp(vk);
    return 1;
}

}  // namespace vcl::fltk
