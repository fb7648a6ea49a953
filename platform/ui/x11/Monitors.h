// The monitors of a screen, and what placing a new window on one of them
// needs to know.
#pragma once

#include <X11/Xlib.h>

#include <vector>

#include "Graphics.h"
#include "Replies.h"
#include "WindowManager.h"

namespace vcl::x11 {

// The Xinerama monitors, asked without waiting (Replies.h) in the
// protocol itself: libXinerama would bring libXext along, for two
// requests. The extension's opcode is asked once a display.
class MonitorQuery {
public:
    // Asks for the opcode, or for the monitors once it is known.
    void Ask(Display* d);
    bool Done() const;
    bool Waiting() const { return extension_.Waiting() || screens_.Waiting(); }
    void Await(Display* d);
    // None where the server has no Xinerama.
    std::vector<TRect> Monitors() const;

private:
    Reply extension_, screens_;
    bool asked_ = false;  // for the monitors, or found there is no Xinerama
};

// The monitors, asked and waited for.
std::vector<TRect> Monitors(Display* d);

// What placing a new window needs to know of the screen: whether an EWMH
// window manager runs, the monitors, and where the pointer is. Asked in two
// steps without waiting, all questions of a step together: asked well
// before a window is placed (while the program reads its forms), it costs
// that window no round trip at all.
class ScreenFacts {
public:
    // Asks whatever can be asked now (and flushes).
    void Ask(Display* d);
    // Waits for every answer still to come.
    void Await(Display* d);
    bool Done() const { return manager_.Done() && monitors_.Done() && !pointer_.Waiting(); }
    bool ManagerRunning() const { return manager_.Running(); }
    // Where a centred window goes: the monitor that holds the pointer, the
    // primary (first) one where the pointer cannot be read, the whole
    // screen where there is only one monitor.
    TRect PlacementArea(Display* d, int screen) const;

private:
    ManagerCheck manager_;
    MonitorQuery monitors_;
    Reply pointer_;
};

}  // namespace vcl::x11
