// The X atoms the backend uses, interned together in one round trip and
// looked up by name: AtomOf(XAtom::NetWmName).
#pragma once

#include <X11/Xlib.h>

#include <span>

namespace vcl::x11 {

#define YT_X_ATOMS(X)                                            \
    X(WmProtocols, "WM_PROTOCOLS")                               \
    X(WmDeleteWindow, "WM_DELETE_WINDOW")                        \
    X(WmState, "WM_STATE")                                       \
    X(NetWmName, "_NET_WM_NAME")                                 \
    X(NetWmIconName, "_NET_WM_ICON_NAME")                        \
    X(Utf8String, "UTF8_STRING")                                 \
    X(NetWmState, "_NET_WM_STATE")                               \
    X(NetWmStateModal, "_NET_WM_STATE_MODAL")                    \
    X(NetWmWindowType, "_NET_WM_WINDOW_TYPE")                    \
    X(NetWmWindowTypeNormal, "_NET_WM_WINDOW_TYPE_NORMAL")       \
    X(NetWmWindowTypeDialog, "_NET_WM_WINDOW_TYPE_DIALOG")       \
    X(NetWmPid, "_NET_WM_PID")                                   \
    X(MotifWmHints, "_MOTIF_WM_HINTS")                           \
    X(NetFrameExtents, "_NET_FRAME_EXTENTS")                     \
    X(NetRequestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS")      \
    X(NetSupportingWmCheck, "_NET_SUPPORTING_WM_CHECK")          \
    X(NetWmIcon, "_NET_WM_ICON")                                 \
    X(NetActiveWindow, "_NET_ACTIVE_WINDOW")                     \
    X(NetStartupId, "_NET_STARTUP_ID")                           \
    X(NetStartupInfoBegin, "_NET_STARTUP_INFO_BEGIN")            \
    X(NetStartupInfo, "_NET_STARTUP_INFO")                       \
    X(Manager, "MANAGER")                                        \
    X(XSettingsS0, "_XSETTINGS_S0")                              \
    X(XSettingsSettings, "_XSETTINGS_SETTINGS")                  \
    X(XdndEnter, "XdndEnter")                                    \
    X(XdndPosition, "XdndPosition")                              \
    X(XdndLeave, "XdndLeave")                                    \
    X(XdndDrop, "XdndDrop")                                      \
    X(XdndStatus, "XdndStatus")                                  \
    X(XdndFinished, "XdndFinished")

enum class XAtom {
#define YT_ATOM_ENUM(name, text) name,
    YT_X_ATOMS(YT_ATOM_ENUM)
#undef YT_ATOM_ENUM
};

// Interns the backend's atoms, and `alsoNeeded` with them, in one round
// trip. Xlib keeps interned atoms per display, so a toolkit that later
// interns its own one at a time (pass them as `alsoNeeded`) then costs no
// round trip each.
void InternAtoms(Display* d, std::span<const char* const> alsoNeeded = {});

// The atom on the display given to InternAtoms, which comes first.
::Atom AtomOf(XAtom name);

}  // namespace vcl::x11
