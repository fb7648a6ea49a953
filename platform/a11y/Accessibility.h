// What the accessibility module sees of the program, and what the program
// sees of the module. Plain C++ on purpose: the module is built against
// ATK and GLib, the program against the class library and its windowing
// toolkit, and neither side includes the other's headers. Strings cross as
// UTF-8 `const char*`, nothing is allocated on one side and freed on the
// other, and no exception crosses.
#pragma once

#include "AccessibleVocabulary.h"

namespace a11y {

// Bumped whenever a class below changes; a module built for another
// version is not used.
inline constexpr int kInterfaceVersion = 3;
// The shared object, and the function in it that starts the module.
inline constexpr const char kModuleFileName[] = "yeartally-a11y.so";
inline constexpr const char kStartSymbol[] = "yeartally_a11y_start";

// One element of the user interface: a form or a control on it. The host
// hands these out and keeps each valid for as long as the module runs.
using Node = const void*;

// The class library's own lists, so that the program's values cross as
// they are.
#define A11Y_ENUM_ENTRY(Name) Name,
enum class Role : int { VCL_ACCESSIBLE_ROLES(A11Y_ENUM_ENTRY) };
#undef A11Y_ENUM_ENTRY

// What a node is in, as bits (k + the state's name); StateIndex numbers them.
enum StateIndex : unsigned {
#define A11Y_INDEX_ENTRY(Name) kIndex##Name,
    VCL_ACCESSIBLE_STATES(A11Y_INDEX_ENTRY)
#undef A11Y_INDEX_ENTRY
    kStateCount
};
enum State : unsigned {
#define A11Y_BIT_ENTRY(Name) k##Name = 1u << kIndex##Name,
    VCL_ACCESSIBLE_STATES(A11Y_BIT_ENTRY)
#undef A11Y_BIT_ENTRY
};

// What changed about a node, for Module::Changed.
enum AspectIndex : unsigned {
#define A11Y_INDEX_ENTRY(Name) kAspectIndex##Name,
    VCL_ACCESSIBLE_CHANGES(A11Y_INDEX_ENTRY)
#undef A11Y_INDEX_ENTRY
    kAspectCount
};
enum Aspect : unsigned {
#define A11Y_BIT_ENTRY(Name) k##Name = 1u << kAspectIndex##Name,
    VCL_ACCESSIBLE_CHANGES(A11Y_BIT_ENTRY)
#undef A11Y_BIT_ENTRY
};

// Screen pixels. Where the window system tells no window's place on the
// screen (Wayland), each form's client area is at 0, 0.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A key as the window system delivered it, before the program acts on it.
struct KeyEvent {
    bool press = true;
    unsigned keysym = 0;     // xkbcommon's keysym (the same numbers everywhere)
    unsigned keycode = 0;    // the keyboard's code for the key, as xkb numbers it
    unsigned modifiers = 0;  // AT-SPI's mask: Shift 1, Lock 2, Control 4, Alt 8, NumLock 0x10, Super 0x40
    unsigned timestamp = 0;  // the window system's time of the key, milliseconds
    const char* text = "";   // its text as UTF-8, else its keysym's name ("Return")
};

using Callback = void (*)(void* data);
using FdCallback = void (*)(int fd, void* data);
enum FdEvents : unsigned { kReadable = 1, kWritable = 2, kUrgent = 4 };

// The program's event loop, on its one thread. A check runs each time
// before the loop sleeps; a descriptor or time-out only ends the sleep, so
// that the checks run.
class EventLoop {
public:
    virtual void AddCheck(Callback cb, void* data) = 0;
    virtual void RemoveCheck(Callback cb, void* data) = 0;
    virtual void WatchFd(int fd, unsigned events, FdCallback cb, void* data) = 0;
    virtual void UnwatchFd(int fd) = 0;
    virtual void AddTimeout(double seconds, Callback cb, void* data) = 0;
    virtual void RemoveTimeout(Callback cb, void* data) = 0;

protected:
    ~EventLoop() = default;
};

// The program, as the module sees it. Everything is called on the one
// thread that runs the event loop. Returned strings stay valid until the
// next call to the host.
class Host {
public:
    virtual const char* ApplicationName() = 0;
    virtual const char* ToolkitName() = 0;
    virtual const char* ToolkitVersion() = 0;

    // Every form, shown or hidden, in creation order.
    virtual int FormCount() = 0;
    virtual Node Form(int index) = 0;
    // Null for a form.
    virtual Node Parent(Node node) = 0;
    virtual int ChildCount(Node node) = 0;
    virtual Node Child(Node node, int index) = 0;

    virtual Role RoleOf(Node node) = 0;
    // Without the "&" marks of a caption.
    virtual const char* Name(Node node) = 0;
    // The text a label shows; "" for other nodes.
    virtual const char* Text(Node node) = 0;
    virtual unsigned States(Node node) = 0;  // State bits
    // A form: its outer bounds; a control: its own.
    virtual Rect Bounds(Node node) = 0;
    // A form: its client area on the screen.
    virtual Rect ClientBounds(Node node) = 0;
    // The `offset`-th character of Text, or an empty rectangle.
    virtual Rect CharacterBounds(Node node, int offset) = 0;
    // A picture's own rectangle within its control, on the screen.
    virtual Rect ImageBounds(Node node) = 0;

    virtual int ActionCount(Node node) = 0;
    virtual const char* ActionName(Node node, int index) = 0;         // "click"
    virtual const char* ActionDescription(Node node, int index) = 0;
    virtual const char* KeyBinding(Node node, int index) = 0;         // "<Alt>x"
    // Runs the action soon, from the event loop, never inside this call:
    // the handler may open a modal window. False when the node cannot act
    // now (hidden, or disabled by a modal window).
    virtual bool DoAction(Node node, int index) = 0;
    virtual bool GrabFocus(Node node) = 0;

    // The loop the module runs its own work from.
    virtual EventLoop& Loop() = 0;

protected:
    ~Host() = default;
};

// The module, as the program sees it.
class Module {
public:
    // Something about `node` changed (Aspect bits). The module compares
    // with what it last reported and sends what differs.
    virtual void Changed(Node node, unsigned aspects) = 0;
    // Offers a key to the screen reader first; true when it took the key,
    // and then the program does not act on it.
    virtual bool Key(const KeyEvent& event) = 0;
    // Leaves the accessibility bus; the module is idle afterwards.
    virtual void Stop() = 0;

protected:
    ~Module() = default;
};

// The module's entry point: null when it cannot run here (no
// accessibility bus, say), and the program goes on without it.
using StartFunction = Module* (*)(Host* host, int interfaceVersion);

}  // namespace a11y
