// Stand-ins, bound at link time in place of library code the program never
// needs: entry points that FLTK (linked statically, with every X library it
// was built against) or the run time would otherwise take from a library.
// Each saves a library to load and relocate, or work done before the first
// painting. They are linked as objects, so the linker binds every caller,
// FLTK's archive and the shared libraries alike, to these first.
//
// What each keeps out of the running program (tests/gui/test_stand_ins.sh
// checks every one):
//   XFixes, Xcursor  libXfixes and libXcursor out of the program's link, and
//                    FLTK's questions to the server about them
//   Xdbe             libXext (FLTK then double-buffers in a pixmap)
//   Xinerama         libXinerama, and libXext with it
//   dlopen           libXrandr, which FLTK loads itself, and libXext with it;
//                    libXcursor and libXfixes, which Xlib loads for the
//                    cursor theme
//   XOpenIM          Xlib's input method
//   terminate        the C++ demangler
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/extensions/Xinerama.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Monitors.h"

extern "C" {

// Image cursors (Xcursor), clipboard change notices (XFixes), the
// double-buffer extension (Xdbe; FLTK then paints into a pixmap of its own,
// which costs no round trip to set up). The program uses none of them, and
// FLTK takes an answer of "none" in its stride.
int XFixesQueryExtension(Display*, int*, int*) { return 0; }
void XFixesSelectSelectionInput(Display*, Window, Atom, unsigned long) {}
void* XcursorImageCreate(int, int) { return nullptr; }
void XcursorImageDestroy(void*) {}
Cursor XcursorImageLoadCursor(Display*, const void*) { return 0; }
int XdbeQueryExtension(Display*, int*, int*) { return 0; }
unsigned long XdbeAllocateBackBufferName(Display*, Window, unsigned char) { return 0; }
int XdbeDeallocateBackBufferName(Display*, unsigned long) { return 0; }
void* XdbeGetVisualInfo(Display*, Window*, int*) { return nullptr; }
void XdbeFreeVisualInfo(void*) {}
int XdbeSwapBuffers(Display*, void*, int) { return 0; }

// FLTK asks for the monitors through libXinerama, which would bring libXext
// along for two requests: these answer from the program's own request
// (Monitors.h).
Bool XineramaIsActive(Display* d) { return !vcl::x11::Monitors(d).empty(); }

XineramaScreenInfo* XineramaQueryScreens(Display* d, int* number) {
    const auto monitors = vcl::x11::Monitors(d);
    *number = static_cast<int>(monitors.size());
    if (monitors.empty()) return nullptr;
    // The caller frees it with XFree.
    auto* info = static_cast<XineramaScreenInfo*>(std::calloc(monitors.size(), sizeof(XineramaScreenInfo)));
    if (!info) {
        *number = 0;
        return nullptr;
    }
    for (std::size_t i = 0; i < monitors.size(); ++i)
        info[i] = {static_cast<int>(i), static_cast<short>(monitors[i].Left), static_cast<short>(monitors[i].Top),
                   static_cast<short>(monitors[i].Width()), static_cast<short>(monitors[i].Height())};
    return info;
}

// FLTK loads libXrandr itself to follow screen changes: a library and three
// round trips, for notices the program does not need (it asks for the
// monitors at each showing). Xlib loads libXcursor, and libXfixes with it,
// at the first bitmap (the icon's mask) in case it becomes a themed cursor:
// the program makes no cursor at all. Every other load goes through as asked.
void* dlopen(const char* file, int mode) {
    if (file && (std::strncmp(file, "libXrandr.so", 12) == 0 || std::strncmp(file, "libXcursor.so", 13) == 0))
        return nullptr;
    static auto* next = reinterpret_cast<void* (*)(const char*, int)>(dlsym(RTLD_NEXT, "dlopen"));
    return next ? next(file, mode) : nullptr;
}

// Nothing in the program takes text, so it needs no input method; FLTK opens
// one with the display all the same, and Xlib would then parse the locale's
// whole Compose table on every start. Without one FLTK reads keys as they
// come (and warns, which the backend silences).
XIM XOpenIM(Display*, XrmDatabase, char*, char*) { return nullptr; }

}  // extern "C"

// The run time's default answer to an exception nobody catches names its
// type, and so brings in the C++ demangler: some 40 KB of code that every
// start pages in. The core catches what handlers throw; a plain word does.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::fputs("terminate called: an exception was not caught\n", stderr);
    std::abort();
}
}  // namespace __gnu_cxx
