// The FLTK window of a form: it paints the form's colour, keeps controls at
// their places when the frame is resized, and hands keys to the core.
#pragma once

#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>

#include "Forms.h"

namespace vcl::fltk {

class FormWidget : public Fl_Double_Window {
public:
    explicit FormWidget(TForm& form);
    int handle(int event) override;
    void draw() override;
    // Sets the size without moving any control, and makes the current
    // places the ones FLTK keeps on later resizing.
    void Place(int x, int y, int w, int h);
    void ControlsMoved();
    // Takes the place and size the server gave the window, as FLTK does
    // with those it reads back at every change.
    void Configured(int x, int y, int w, int h);
    TForm& Form() { return form_; }
    // Marks the window as shown once its X window has been mapped for it.
    void MakeVisible() { set_visible(); }

private:
    int HandleKey();
    int HandleKeyUp();
    TForm& form_;
    Fl_Box* corner_;
};

}  // namespace vcl::fltk
