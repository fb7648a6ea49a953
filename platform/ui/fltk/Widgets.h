// The FLTK widgets of the class library's controls. Each paints its control
// through the core's look on an FltkCanvas; none takes the focus, which
// belongs to the core.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include "ExtCtrls.h"
#include "FltkCanvas.h"
#include "StdCtrls.h"

namespace vcl::fltk {

class LabelWidget : public Fl_Widget {
public:
    explicit LabelWidget(TLabel& label);
    void draw() override;
    int handle(int) override { return 0; }

private:
    TLabel& label_;
};

class ButtonWidget : public Fl_Widget {
public:
    explicit ButtonWidget(TButton& button);
    void draw() override;
    int handle(int event) override;

private:
    TButton& button_;
};

class PanelWidget : public Fl_Group {
public:
    explicit PanelWidget(TPanel& panel);
    void draw() override;

private:
    TPanel& panel_;
};

class ImageWidget : public Fl_Widget {
public:
    explicit ImageWidget(TImage& image);
    void draw() override;
    int handle(int) override { return 0; }

private:
    TImage& image_;
    RgbPicture picture_;
};

}  // namespace vcl::fltk
