// The program's side of accessibility. Once the first window is painted it
// finds out whether accessibility is wanted, and only then loads the
// module; until then, and whenever the module is missing or cannot run,
// accessibility costs the program nothing but this object.
#pragma once

#include <memory>

#include "Accessibility.h"

namespace vcl {
class TControl;
class TForm;
}  // namespace vcl

namespace a11y {

// What only the windowing backend knows, and its event loop.
class Native : public EventLoop {
public:
    virtual const char* ToolkitName() = 0;
    virtual const char* ToolkitVersion() = 0;
    // Whether the form's window has the keyboard focus.
    virtual bool FormActive(const vcl::TForm& form) = 0;
    // Where the form's window is now, on the screen: its client area, and
    // its outer bounds with the frame.
    virtual Rect ClientArea(const vcl::TForm& form) = 0;
    virtual Rect OuterBounds(const vcl::TForm& form) = 0;
    // AT_SPI_BUS on the root window: an accessibility bus that does not
    // go through a session bus.
    virtual bool RootHasAccessibilityBus() = 0;

protected:
    ~Native() = default;
};

class Bridge {
public:
    explicit Bridge(Native& native);
    ~Bridge();
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // The first window was painted: decide, from the event loop, once.
    void FirstPainted();

    // Something about a control or form changed (Aspect bits); null for
    // the set of shown forms.
    void Changed(const vcl::TControl* node, unsigned aspects);
    // Offers a key to the screen reader before the program acts on it;
    // true when the screen reader took it.
    bool Key(const KeyEvent& event);

    bool Running() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace a11y
