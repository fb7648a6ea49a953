// What FLTK was built with but the program never uses, left out of the
// start: each costs round trips to the server before the first painting,
// and a library to load and relocate.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Image cursors (Xcursor), clipboard change notices (XFixes), the
// double-buffer extension (Xdbe; FLTK then paints into a pixmap of its own,
// which costs no round trip to set up). Standing in for the entry points
// FLTK calls keeps their libraries from being loaded, and spares asking the
// server about them.
extern "C" {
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

// FLTK loads libXrandr itself to follow screen changes: a library and three
// round trips, for notices the program does not need (it asks for the
// monitors at each showing). Every other load goes through as asked.
void* dlopen(const char* file, int mode) {
    if (file && std::strncmp(file, "libXrandr.so", 12) == 0) return nullptr;
    static auto* next = reinterpret_cast<void* (*)(const char*, int)>(dlsym(RTLD_NEXT, "dlopen"));
    return next ? next(file, mode) : nullptr;
}
}

// The run time's default answer to an exception nobody catches names its
// type, and so brings in the C++ demangler: some 40 KB of code that every
// start pages in. The core catches what handlers throw; a plain word does.
namespace __gnu_cxx {
void __verbose_terminate_handler() {
    std::fputs("terminate called: an exception was not caught\n", stderr);
    std::abort();
}
}  // namespace __gnu_cxx
