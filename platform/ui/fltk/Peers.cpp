/*
 * Keeps each control's FLTK widget inside its parent's group and at the control's place. The
 * constructor adds and places the widget; the destructor removes it and deletes it.
 */
#include "Peers.h"

#include "Forms.h"
#include "FormWidget.h"

namespace vcl::fltk {

WidgetPeer::WidgetPeer(TControl& control, Fl_Widget* widget, ContainerPeer& parent)
    : widget_(widget), control_(control) {
    parent.Group().add(widget_);
    WidgetPeer::BoundsChanged();
}

WidgetPeer::~WidgetPeer() {
    if (Fl_Group* g = widget_->parent()) g->remove(widget_);
    delete widget_;
}

void WidgetPeer::BoundsChanged() {
    int x = control_.Left(), y = control_.Top();
    // Adds the offsets of the ancestors below the form: a control at (5,5) inside a panel at
    // (10,20) lands at (15,25).
    for (const TControl* p = control_.Parent(); p && p != control_.ParentForm(); p = p->Parent()) {
        x += p->Left();
        y += p->Top();
    }
    widget_->resize(x, y, control_.Width(), control_.Height());
    if (auto* form = dynamic_cast<FormWidget*>(widget_->window())) form->ControlsMoved();
    if (Fl_Group* g = widget_->parent()) g->redraw();
}

}  // namespace vcl::fltk
