// The native side of each control other than a form: one FLTK widget in
// the widget of its parent.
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

class LabelPeer : public WidgetPeer {
public:
    LabelPeer(TLabel& label, ContainerPeer& parent) : WidgetPeer(label, new LabelWidget(label), parent) {}
};

class ButtonPeer : public WidgetPeer {
public:
    ButtonPeer(TButton& button, ContainerPeer& parent) : WidgetPeer(button, new ButtonWidget(button), parent) {}
    ButtonWidget& Widget() { return *static_cast<ButtonWidget*>(widget_); }
};

class PanelPeer : public WidgetPeer, public ContainerPeer {
public:
    PanelPeer(TPanel& panel, ContainerPeer& parent) : WidgetPeer(panel, new PanelWidget(panel), parent) {}
    Fl_Group& Group() override { return *static_cast<PanelWidget*>(widget_); }
};

class ImagePeer : public WidgetPeer {
public:
    ImagePeer(TImage& image, ContainerPeer& parent) : WidgetPeer(image, new ImageWidget(image), parent) {}
};

}  // namespace vcl::fltk
