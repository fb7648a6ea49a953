// Nothing in the program takes text, so it needs no input method; FLTK opens
// one with the display all the same, and Xlib then parses the locale's whole
// Compose table on every start. This definition takes the place of Xlib's,
// and FLTK reads keys without one.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

extern "C" XIM XOpenIM(Display*, XrmDatabase, char*, char*) { return nullptr; }
