// The program's side of accessibility. Once the first window is painted it
// finds out whether accessibility is wanted, and only then loads the
// module; until then, and whenever the module is missing or cannot run,
// accessibility costs the program nothing but this object.
#pragma once

#include <memory>
#include <string>

#include "Accessibility.h"

namespace vcl {
class EventLoop;
class TForm;
}  // namespace vcl

namespace a11y {

// What only the windowing backend knows.
class Native {
public:
    virtual const char* ToolkitName() = 0;
    virtual const char* ToolkitVersion() = 0;
    // Where the form's window is now, on the screen: its client area, and
    // its outer bounds with the frame.
    virtual Rect ClientArea(const vcl::TForm& form) = 0;
    virtual Rect OuterBounds(const vcl::TForm& form) = 0;
    // An accessibility bus the display itself announces (X: AT_SPI_BUS on
    // the root window), not through a session bus; "" for none, and
    // always on Wayland.
    virtual std::string RootAccessibilityBus() = 0;
    // The key being handled now, as the window system delivered it; false
    // when it is not one. `event.text` stays valid until the next call.
    virtual bool CurrentKey(bool press, KeyEvent& event) = 0;

protected:
    ~Native() = default;
};

// Listens to the core (vcl::TAccessibilityObserver) and serves the module
// the core's description of every form and control, and the backend's loop
// (vcl::EventLoop, the module's EventLoop).
class Bridge {
public:
    Bridge(Native& native, vcl::EventLoop& loop);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Becomes the core's observer until the first painting: that decides,
    // once, from the event loop, whether accessibility is wanted. The
    // observer is set again only once the module runs.
    void Install();

    bool Running() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The program's bridge, installed once the backend is open. Never
// destroyed: forms are freed after static objects made later than the
// application, and the core may tell the bridge as they go.
void InstallBridge(Native& native, vcl::EventLoop& loop);

}  // namespace a11y
