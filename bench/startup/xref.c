/*
 * xref: the least a program can do to show Yeartally's window with raw Xlib
 * and Xft, as a lower limit for start-up time and memory. One 262 x 142
 * window, the two bold lines, repainted on Expose, gone on WM_DELETE_WINDOW.
 */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { WIDTH = 262, HEIGHT = 142, MARGIN = 16 };
#define BACKGROUND 0xD4D0C8UL
#define FONT "Liberation Sans:bold:pixelsize=16"

int main(void)
{
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "xref: cannot open display\n");
        return 1;
    }
    int scr = DefaultScreen(dpy);
    Visual *visual = DefaultVisual(dpy, scr);
    Colormap cmap = DefaultColormap(dpy, scr);

    /* The same single read of the clock the real program does. */
    time_t now = time(NULL);
    struct tm tm;
    localtime_r(&now, &tm);
    char line1[64], line2[64];
    snprintf(line1, sizeof line1, "Today's Date:  %d / %d / %d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    snprintf(line2, sizeof line2, "Yeartally:  %d", tm.tm_yday + 1);

    XSetWindowAttributes swa = {.background_pixel = BACKGROUND, .event_mask = ExposureMask | StructureNotifyMask};
    Window win = XCreateWindow(dpy, RootWindow(dpy, scr), 0, 0, WIDTH, HEIGHT, 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWBackPixel | CWEventMask, &swa);

    XSizeHints *size = XAllocSizeHints();
    size->flags = PMinSize | PMaxSize;
    size->min_width = size->max_width = WIDTH;
    size->min_height = size->max_height = HEIGHT;
    XClassHint cls = {.res_name = "xref", .res_class = "Xref"};
    XTextProperty title;
    char *title_text = "Yeartally";
    XStringListToTextProperty(&title_text, 1, &title);
    XSetWMProperties(dpy, win, &title, &title, NULL, 0, size, NULL, &cls);
    XFree(size);
    XFree(title.value);
    long pid = getpid();
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)&pid, 1);
    Atom wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &wm_delete, 1);

    /* Map first: the font is opened while the server and the manager work. */
    XMapWindow(dpy, win);
    XFlush(dpy);

    XftFont *font = XftFontOpenName(dpy, scr, FONT);
    XftDraw *draw = XftDrawCreate(dpy, win, visual, cmap);
    XftColor black;
    XRenderColor rc = {0, 0, 0, 0xffff};
    XftColorAllocValue(dpy, visual, cmap, &rc, &black);
    if (!font || !draw) {
        fprintf(stderr, "xref: cannot open font %s\n", FONT);
        return 1;
    }
    int baseline1 = MARGIN + font->ascent;
    int baseline2 = baseline1 + font->height + 12;

    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == Expose && ev.xexpose.count == 0) {
            XftDrawStringUtf8(draw, &black, font, MARGIN, baseline1, (const FcChar8 *)line1, (int)strlen(line1));
            XftDrawStringUtf8(draw, &black, font, MARGIN, baseline2, (const FcChar8 *)line2, (int)strlen(line2));
            XFlush(dpy);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == wm_protocols &&
                   (Atom)ev.xclient.data.l[0] == wm_delete) {
            break;
        }
    }
    XftColorFree(dpy, visual, cmap, &black);
    XftDrawDestroy(draw);
    XftFontClose(dpy, font);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    return 0;
}
