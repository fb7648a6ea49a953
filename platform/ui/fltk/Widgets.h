// The FLTK widget of every control the core paints: its look is the core's,
// on an FltkCanvas; it takes no event (the form's widget hands the pointer
// and the keys to the core) and no focus, which belongs to the core. A
// group, so that a control that holds others (a panel) holds their widgets,
// clipped to it.
#pragma once

#include <FL/Fl_Group.H>

#include "Controls.h"
#include "FltkCanvas.h"

namespace vcl::fltk {

class PaintedWidget : public Fl_Group {
public:
    explicit PaintedWidget(TControl& control);
    void draw() override;
    int handle(int) override { return 0; }

private:
    TControl& control_;
    RgbPicture picture_;  // what it last drew of a picture, ready for X
};

}  // namespace vcl::fltk
