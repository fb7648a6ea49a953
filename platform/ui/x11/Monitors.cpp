#include "Monitors.h"

#include <X11/Xlibint.h>
#include <X11/extensions/panoramiXproto.h>

#include <vector>

namespace vcl::x11 {

// Asked for in the protocol itself: libXinerama would bring libXext along,
// for two requests.
std::vector<TRect> Monitors(Display* dpy) {  // Xlib's request macros name it dpy
    static Display* known = nullptr;
    static int opcode = 0;  // 0: the server has no Xinerama
    if (known != dpy) {
        int event, error;
        if (!XQueryExtension(dpy, "XINERAMA", &opcode, &event, &error)) opcode = 0;
        known = dpy;
    }
    std::vector<TRect> monitors;
    if (!opcode) return monitors;
    LockDisplay(dpy);
    xXineramaQueryScreensReq* req;
    GetReq(XineramaQueryScreens, req);
    req->reqType = static_cast<CARD8>(opcode);
    req->panoramiXReqType = X_XineramaQueryScreens;
    xXineramaQueryScreensReply rep;
    if (_XReply(dpy, reinterpret_cast<xReply*>(&rep), 0, xFalse)) {
        for (CARD32 i = 0; i < rep.number; ++i) {
            xXineramaScreenInfo s;
            _XRead(dpy, reinterpret_cast<char*>(&s), sz_XineramaScreenInfo);
            monitors.push_back({s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height});
        }
    }
    UnlockDisplay(dpy);
    SyncHandle();
    return monitors;
}

TRect PlacementArea(Display* d, int screen) {
    const TRect whole{0, 0, DisplayWidth(d, screen), DisplayHeight(d, screen)};
    // Asked at each showing: monitors come and go while a program runs.
    std::vector<TRect> monitors;
    for (const TRect& m : Monitors(d))
        if (m.Width() > 0 && m.Height() > 0) monitors.push_back(m);
    if (monitors.size() < 2) return whole;
    ::Window root, child;
    int px, py, wx, wy;
    unsigned mask;
    if (XQueryPointer(d, RootWindow(d, screen), &root, &child, &px, &py, &wx, &wy, &mask))
        for (const TRect& m : monitors)
            if (px >= m.Left && px < m.Right && py >= m.Top && py < m.Bottom) return m;
    return monitors.front();
}

}  // namespace vcl::x11

