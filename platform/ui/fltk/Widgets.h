// The FLTK widgets that draw the class library's controls. They read what
// they show from their control; none takes the focus, which belongs to the
// core.
#pragma once

#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>

#include <memory>
#include <vector>

#include "ExtCtrls.h"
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
    // FLTK draws RGB bytes: converted once per picture.
    void Convert(const TBitmap& bmp);
    TImage& image_;
    std::vector<unsigned char> data_;
    std::unique_ptr<Fl_RGB_Image> rgb_;
    const TBitmap* source_ = nullptr;
};

}  // namespace vcl::fltk
