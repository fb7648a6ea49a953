// What the window manager reads from a top-level window: names, size and
// Motif hints, type and modality, the frame it adds, activation.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace vcl {
class TForm;
}

namespace vcl::fltk {

// Whether a window manager that follows the EWMH runs on the screen.
bool WindowManagerRunning();

struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};
// Asks the window manager for the frame it will put around the unmapped
// window, and waits briefly for the answer; no frame when none comes.
Frame RequestFrameExtents(::Window xid);

// The title, as EWMH (UTF-8) and ICCCM names of the window and its icon.
void SetNames(::Window xid, const std::string& title);
// Place and size as the program's, fixed unless `sizeable`.
void SetSizeHints(::Window xid, int x, int y, int w, int h, bool sizeable);
// Which functions and decorations the frame offers, from the form's border
// style and icons.
void SetFrameHints(::Window xid, const TForm& form);
// Dialog or normal window, modal for `transientFor` when that is set.
void SetWindowRole(::Window xid, bool dialog, ::Window transientFor);
// Icon, group (led by `leader`, or the window itself), class, protocols,
// process and machine.
void SetClientHints(::Window xid, ::Window leader);
// Asks the window manager to activate the window, and raises it.
void ActivateWindow(::Window xid);

}  // namespace vcl::fltk
