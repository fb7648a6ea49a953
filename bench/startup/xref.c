/*
 * xref: the least a program can do to show Yeartally's main window with raw
 * Xlib and Xft, as a lower limit for start-up time and memory. The same
 * window as the program's under openbox: a 260 x 117 client (the form is
 * 262 x 142 outside, openbox's frame 1, 1, 20, 5), the two bold lines, and
 * the Exit and About buttons with their bevels, accelerator underlines,
 * Exit's default frame and focus rectangle; repainted on Expose, gone on
 * WM_DELETE_WINDOW.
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

/* The window is created at this size with no border. */
enum { WIDTH = 260, HEIGHT = 117 };
/* Colours in 0xRRGGBB are passed to XSetForeground directly as pixel values. */
#define FACE 0xD4D0C8UL
#define HIGHLIGHT 0xFFFFFFUL
#define SHADOW 0x808080UL
#define DARK_SHADOW 0x404040UL
#define LABEL_FONT "Liberation Sans:bold:pixelsize=16"
#define BUTTON_FONT "Liberation Sans:pixelsize=11"

static Display *dpy;
static Window win;
static GC gc;
static XftDraw *draw;
static XftColor black;

struct button {
    int x, y, w, h;
    const char *text; /* without the '&' */
    int accel;        /* index of the underlined letter */
    int focused;
};

/* Draws with the GC's current style, solid and zero-width apart from the focus rectangle. */
static void line(unsigned long rgb, int x0, int y0, int x1, int y1)
{
    XSetForeground(dpy, gc, rgb);
    XDrawLine(dpy, win, gc, x0, y0, x1, y1);
}

/* XDrawLine includes both endpoints, so the top edge x to x + w - 2 covers w - 1 pixels, as in
   wlref. */
static void bevel(int x, int y, int w, int h, unsigned long tl, unsigned long br)
{
    line(tl, x, y, x + w - 2, y);
    line(tl, x, y, x, y + h - 2);
    line(br, x, y + h - 1, x + w - 1, y + h - 1);
    line(br, x + w - 1, y, x + w - 1, y + h - 1);
}

/* Returns the advance (xOff) of the first n bytes, not their ink width. */
static int text_width(XftFont *f, const char *s, int n)
{
    XGlyphInfo gi;
    XftTextExtentsUtf8(dpy, f, (const FcChar8 *)s, n, &gi);
    return gi.xOff;
}

static void draw_button(const struct button *b, XftFont *f)
{
    int x = b->x, y = b->y, w = b->w, h = b->h;
    XSetForeground(dpy, gc, FACE);
    XFillRectangle(dpy, win, gc, x, y, (unsigned)w, (unsigned)h);
    if (b->focused) { /* the default button's black frame */
        XSetForeground(dpy, gc, 0);
        /* XDrawRectangle with w - 1 and h - 1 outlines exactly w x h pixels. */
        XDrawRectangle(dpy, win, gc, x, y, (unsigned)w - 1, (unsigned)h - 1);
        x++, y++, w -= 2, h -= 2;
    }
    bevel(x, y, w, h, HIGHLIGHT, DARK_SHADOW);
    bevel(x + 1, y + 1, w - 2, h - 2, FACE, SHADOW);
    int n = (int)strlen(b->text);
    int tw = text_width(f, b->text, n), th = f->ascent + f->descent;
    int tx = b->x + (b->w - tw) / 2, ty = b->y + (b->h - th) / 2 + f->ascent;
    XftDrawStringUtf8(draw, &black, f, tx, ty, (const FcChar8 *)b->text, n);
    /* Places the underline after the letters before accel, as wide as that letter's advance and
       one pixel below the baseline. */
    int ux = tx + text_width(f, b->text, b->accel), uw = text_width(f, b->text + b->accel, 1);
    line(0, ux, ty + 1, ux + uw - 1, ty + 1);
    /* Dashes of one on and one off draw every other pixel. 66 x 16 for a 75 x 25 button covers 67
       x 17 pixels. The solid style is restored afterwards so later line calls stay solid. */
    if (b->focused) {
        static const char dots[] = {1, 1};
        XSetLineAttributes(dpy, gc, 1, LineOnOffDash, CapButt, JoinMiter);
        XSetDashes(dpy, gc, 0, dots, 2);
        XDrawRectangle(dpy, win, gc, b->x + 4, b->y + 4, (unsigned)b->w - 9, (unsigned)b->h - 9);
        XSetLineAttributes(dpy, gc, 0, LineSolid, CapButt, JoinMiter);
    }
}

int main(void)
{
    /* NULL opens the display named in the environment. */
    dpy = XOpenDisplay(NULL);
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

    /* The server clears exposed areas to FACE, so Expose draws only the text and the buttons. */
    XSetWindowAttributes swa = {.background_pixel = FACE, .event_mask = ExposureMask | StructureNotifyMask};
    win = XCreateWindow(dpy, RootWindow(dpy, scr), 0, 0, WIDTH, HEIGHT, 0, CopyFromParent, InputOutput,
                        CopyFromParent, CWBackPixel | CWEventMask, &swa);

    XSizeHints *size = XAllocSizeHints();
    size->flags = PMinSize;
    size->min_width = size->min_height = 1;
    XClassHint cls = {.res_name = "xref", .res_class = "Xref"};
    XTextProperty title;
    char *title_text = "Yeartally";
    XStringListToTextProperty(&title_text, 1, &title);
    XSetWMProperties(dpy, win, &title, &title, NULL, 0, size, NULL, &cls);
    XFree(size);
    XFree(title.value);
    /* Format 32 properties are passed as longs, one item here. */
    long pid = getpid();
    XChangeProperty(dpy, win, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char *)&pid, 1);
    Atom wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    /* With WM_DELETE_WINDOW listed, a close comes as a ClientMessage handled in the loop below. */
    XSetWMProtocols(dpy, win, &wm_delete, 1);

    /* Map first: the fonts are opened while the server and the manager work. */
    XMapWindow(dpy, win);
    /* Sends the map request at once, before the GC and fonts are made. */
    XFlush(dpy);

    gc = XCreateGC(dpy, win, 0, NULL);
    XftFont *font = XftFontOpenName(dpy, scr, LABEL_FONT);
    XftFont *bfont = XftFontOpenName(dpy, scr, BUTTON_FONT);
    draw = XftDrawCreate(dpy, win, visual, cmap);
    XRenderColor rc = {0, 0, 0, 0xffff};
    XftColorAllocValue(dpy, visual, cmap, &rc, &black);
    /* The message names the label font if it failed; otherwise it names the button font. */
    if (!font || !bfont || !draw) {
        fprintf(stderr, "xref: cannot open font %s\n", font ? BUTTON_FONT : LABEL_FONT);
        return 1;
    }
    /* Same layout as in wlref. */
    const struct button buttons[] = {{48, 80, 75, 25, "Exit", 1, 1}, {136, 80, 75, 25, "About", 0, 0}};

    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        /* Only the last Expose of a series repaints, and it repaints everything. */
        if (ev.type == Expose && ev.xexpose.count == 0) {
            XftDrawStringUtf8(draw, &black, font, 8, 12 + font->ascent, (const FcChar8 *)line1,
                              (int)strlen(line1));
            XftDrawStringUtf8(draw, &black, font, 8, 41 + font->ascent, (const FcChar8 *)line2,
                              (int)strlen(line2));
            for (size_t i = 0; i < sizeof buttons / sizeof *buttons; i++)
                draw_button(&buttons[i], bfont);
            /* Sends the drawing requests at once rather than waiting for the next event read. */
            XFlush(dpy);
        } else if (ev.type == ClientMessage && ev.xclient.message_type == wm_protocols &&
                   (Atom)ev.xclient.data.l[0] == wm_delete) {
            break;
        }
    }
    /* Releases resources in roughly the reverse order of creation. */
    XftColorFree(dpy, visual, cmap, &black);
    XftDrawDestroy(draw);
    XftFontClose(dpy, bfont);
    XftFontClose(dpy, font);
    XFreeGC(dpy, gc);
    XDestroyWindow(dpy, win);
    XCloseDisplay(dpy);
    return 0;
}
