// The native side of each control other than a form: one FLTK widget in
// the widget of its parent, the same for every kind.
#pragma once

#include <FL/Fl_Group.H>

#include "Backend.h"
#include "Widgets.h"

namespace vcl::fltk {

// A peer whose widget holds the widgets of the controls inside it: a
// form's or a panel's.
class ContainerPeer {
public:
    virtual Fl_Group& Group() = 0;

protected:
    ~ContainerPeer() = default;
};

// Owns the widget, added to `parent`; keeps it at the control's place,
// which the core gives relative to the parent and FLTK relative to the
// window.
class WidgetPeer : public ControlPeer {
public:
    WidgetPeer(TControl& control, Fl_Widget* widget, ContainerPeer& parent);
    ~WidgetPeer() override;
    void BoundsChanged() override;
    void CaptionChanged() override { widget_->redraw(); }
    void FocusChanged() override { widget_->redraw(); }
    void StateChanged() override { widget_->redraw(); }

protected:
    Fl_Widget* widget_;

private:
    TControl& control_;
};

// Every control's peer: a painted widget, which holds the widgets of the
// controls inside it.
class PaintedPeer : public WidgetPeer, public ContainerPeer {
public:
    explicit PaintedPeer(TControl& control, ContainerPeer& parent)
        : WidgetPeer(control, new PaintedWidget(control), parent) {}
    Fl_Group& Group() override { return *static_cast<PaintedWidget*>(widget_); }
};

}  // namespace vcl::fltk
