/*
 * xwait-shim.so: preloaded into an X client, counts what it waits for from
 * the X server before its first painting:
 *   round_trips  replies waited for: calls of Xlib's _XReply, through which
 *                every reply an Xlib call (the client's, Xft's, Xrender's)
 *                waits for goes. One call is one round trip, however many
 *                earlier requests' replies it collects on the way (an atom
 *                list, a request sent earlier without waiting);
 *   event_waits  the other times it sleeps on the connection (poll or
 *                select with nothing to read): its loop waiting for the
 *                window manager and the server to map and expose the
 *                window. These depend on timing; round trips do not.
 * The first painting is the first drawing request to a window rather than
 * to a pixmap: an offscreen buffer's copy counts, drawing into it does not.
 *
 * XWAIT_OUT=file gets one line then: "round_trips=N event_waits=M".
 * XWAIT_TRACE=1 writes each wait's callers to stderr as module+offset
 * (addr2line -f -e MODULE names them in a module built with symbols).
 * It counts X clients whose painting goes through the calls below: Xlib,
 * Xft and FLTK programs, not cairo or GTK ones.
 */
#define _GNU_SOURCE
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/un.h>

static int round_trips, event_waits;
static int in_reply;
static int done;

/* The library's own entry point of the function being defined. */
#define NEXT(name)                          \
    static __typeof__(name) *real;          \
    if (!real)                              \
        real = (__typeof__(name) *)dlsym(RTLD_NEXT, #name)

static int is_x_socket(int fd)
{
    struct sockaddr_un a;
    socklen_t n = sizeof a;
    memset(&a, 0, sizeof a);
    if (getpeername(fd, (struct sockaddr *)&a, &n) != 0 || a.sun_family != AF_UNIX)
        return 0;
    /* An abstract socket's name starts with a NUL: look past it. */
    for (size_t i = 0; i + 12 < sizeof a.sun_path; i++)
        if (memcmp(a.sun_path + i, "/.X11-unix/X", 12) == 0)
            return 1;
    return 0;
}

static int would_sleep(int fd)
{
    static int (*real_poll)(struct pollfd *, nfds_t, int);
    if (!real_poll)
        real_poll = (int (*)(struct pollfd *, nfds_t, int))dlsym(RTLD_NEXT, "poll");
    struct pollfd p = {fd, POLLIN, 0};
    return is_x_socket(fd) && real_poll(&p, 1, 0) == 0;
}

static void trace(const char *what)
{
    if (!getenv("XWAIT_TRACE"))
        return;
    void *frames[12];
    int n = backtrace(frames, 12);
    fprintf(stderr, "xwait %s %d:", what, round_trips + event_waits);
    for (int i = 2; i < n; i++) {
        Dl_info info;
        const char *slash;
        if (dladdr(frames[i], &info) && info.dli_fname) {
            slash = strrchr(info.dli_fname, '/');
            fprintf(stderr, " %s+%#lx", slash ? slash + 1 : info.dli_fname,
                    (unsigned long)((char *)frames[i] - (char *)info.dli_fbase));
        } else {
            fprintf(stderr, " %p", frames[i]);
        }
    }
    fputc('\n', stderr);
}

static void event_wait(void)
{
    event_waits++;
    trace("event");
}

Status _XReply(Display *dpy, xReply *rep, int extra, Bool discard)
{
    NEXT(_XReply);
    if (!done) {
        round_trips++;
        trace("reply");
    }
    in_reply++;
    Status s = real(dpy, rep, extra, discard);
    in_reply--;
    return s;
}

int poll(struct pollfd *fds, nfds_t n, int timeout)
{
    NEXT(poll);
    if (!done && !in_reply && timeout != 0)
        for (nfds_t i = 0; i < n; i++)
            /* xcb also polls for writing before it sends: no wait for the server. */
            if (fds[i].events == POLLIN && would_sleep(fds[i].fd)) {
                event_wait();
                break;
            }
    return real(fds, n, timeout);
}

int select(int n, fd_set *r, fd_set *w, fd_set *e, struct timeval *t)
{
    NEXT(select);
    if (!done && !in_reply && r && !(t && t->tv_sec == 0 && t->tv_usec == 0))
        for (int fd = 0; fd < n && fd < FD_SETSIZE; fd++)
            if (FD_ISSET(fd, r) && would_sleep(fd)) {
                event_wait();
                break;
            }
    return real(n, r, w, e, t);
}

/* Pixmaps the client made: drawing into them is not yet painting. */
static XID pixmaps[256];
static int npixmaps;

static void painting(Drawable d)
{
    if (done)
        return;
    for (int i = 0; i < npixmaps; i++)
        if (pixmaps[i] == d)
            return;
    done = 1;
    const char *out = getenv("XWAIT_OUT");
    FILE *f = out ? fopen(out, "a") : NULL;
    if (f) {
        fprintf(f, "round_trips=%d event_waits=%d\n", round_trips, event_waits);
        fclose(f);
    }
}

Pixmap XCreatePixmap(Display *dpy, Drawable d, unsigned w, unsigned h, unsigned depth)
{
    NEXT(XCreatePixmap);
    Pixmap p = real(dpy, d, w, h, depth);
    if (npixmaps < 256)
        pixmaps[npixmaps++] = p;
    return p;
}

int XCopyArea(Display *dpy, Drawable s, Drawable d, GC gc, int x, int y, unsigned w, unsigned h, int dx, int dy)
{
    NEXT(XCopyArea);
    painting(d);
    return real(dpy, s, d, gc, x, y, w, h, dx, dy);
}

int XFillRectangle(Display *dpy, Drawable d, GC gc, int x, int y, unsigned w, unsigned h)
{
    NEXT(XFillRectangle);
    painting(d);
    return real(dpy, d, gc, x, y, w, h);
}

int XDrawLine(Display *dpy, Drawable d, GC gc, int x0, int y0, int x1, int y1)
{
    NEXT(XDrawLine);
    painting(d);
    return real(dpy, d, gc, x0, y0, x1, y1);
}

int XDrawString(Display *dpy, Drawable d, GC gc, int x, int y, const char *s, int n)
{
    NEXT(XDrawString);
    painting(d);
    return real(dpy, d, gc, x, y, s, n);
}

int XPutImage(Display *dpy, Drawable d, GC gc, XImage *im, int sx, int sy, int dx, int dy, unsigned w, unsigned h)
{
    NEXT(XPutImage);
    painting(d);
    return real(dpy, d, gc, im, sx, sy, dx, dy, w, h);
}

void XftDrawStringUtf8(XftDraw *draw, const XftColor *c, XftFont *f, int x, int y, const FcChar8 *s, int n)
{
    NEXT(XftDrawStringUtf8);
    painting(XftDrawDrawable(draw));
    real(draw, c, f, x, y, s, n);
}
