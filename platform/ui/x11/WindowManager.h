// What the window manager reads from a top-level window: names, size and
// Motif hints, type and modality, the frame it adds, activation.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "Replies.h"

namespace vcl {
class TForm;
}

namespace vcl::x11 {

// Whether a window manager that follows the EWMH runs on the screen, asked
// without waiting (Replies.h): the root names a check window, which must
// name itself, or the marker is stale.
class ManagerCheck {
public:
    // Asks the first question, or the second once the first is answered.
    void Ask(Display* d);
    // Both asked and answered.
    bool Done() const;
    bool Waiting() const { return root_.Waiting() || own_.Waiting(); }
    // Waits until done: a round trip for each question not yet answered.
    void Await(Display* d);
    bool Running() const;

private:
    Reply root_, own_;
    ::Window window_ = 0;
    bool second_ = false;
};

// The same, asked and waited for.
bool WindowManagerRunning(Display* d);

struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};
// Asks the window manager for the frame it will put around the unmapped
// window (queued: the caller flushes).
void AskFrameExtents(Display* d, ::Window xid);
// Waits up to `waitMs` for the answer to AskFrameExtents. Whether it came.
bool AwaitFrameExtents(Display* d, ::Window xid, int waitMs, Frame& f);
// The frame the window manager says the window has, if it said, and said
// something a frame can be: no side wider than a quarter of the screen
// (any client may write the property).
bool ReadFrameExtents(Display* d, ::Window xid, Frame& f);
// Whether extents as the property holds them (left, right, top, bottom)
// can be a frame on a screen of w x h.
bool SaneFrameExtents(const long extents[4], int w, int h);

// The title, as EWMH (UTF-8) and ICCCM names of the window and its icon.
void SetNames(Display* d, ::Window xid, const std::string& title);
// Place and size as the program's, fixed unless `sizeable`.
void SetSizeHints(Display* d, ::Window xid, int x, int y, int w, int h, bool sizeable);
// Which functions and decorations the frame offers, from the form's border
// style and icons.
void SetFrameHints(Display* d, ::Window xid, const TForm& form);
// Dialog or normal window, modal for `transientFor` when that is set.
void SetWindowRole(Display* d, ::Window xid, bool dialog, ::Window transientFor);
// Group (led by `leader`, or the window itself), class, protocols, process
// and machine.
void SetClientHints(Display* d, ::Window xid, ::Window leader);
// The application icon, in WM_HINTS (the rest of them as SetClientHints has
// them) and in _NET_WM_ICON. Nothing on screen waits for it: it goes after a
// window's first painting.
void SetIcons(Display* d, ::Window xid, ::Window leader);
// Asks the window manager to activate the window, and raises it.
void ActivateWindow(Display* d, ::Window xid);

}  // namespace vcl::x11
