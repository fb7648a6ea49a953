/*
 * probe: starts one command on the current X display and reports how long its
 * first top-level window took to appear and to be painted, then closes it
 * politely and reports its peak RSS.
 *
 *   probe [options] -- command [args...]
 *   probe --wait-wm SECONDS
 *
 * One line on stdout per run, key=value separated by spaces:
 *   label=NAME mapped_ms=F painted_ms=F settled_ms=F maxrss_kib=N status=exit:N|signal:N
 *   close=delete|term|kill|exited [idle fields]
 * A time that was never reached is printed as NA. Diagnostics go to stderr.
 *
 * Times are CLOCK_MONOTONIC milliseconds from just before execvp() in the
 * child (the child writes its own start stamp into a shared page).
 *
 * "mapped": a top-level window created after the fork became viewable and,
 * when a window manager runs, was managed by it (has WM_STATE). Candidates are
 * learnt from CreateNotify on the root, before any reparenting, so frames of a
 * reparenting manager never qualify: they never get WM_STATE.
 * "painted": the window's pixels are no longer one uniform colour, polled with
 * (Shm)GetImage every --interval milliseconds from the moment it is mapped.
 * "settled": the last change seen before the contents stayed the same for
 * --quiet milliseconds (toolkits may paint a frame or two before the text).
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "child.h"

#define MAX_CANDIDATES 256

static struct {
    double interval_ms;
    double timeout_s;
    double grace_s;
    double idle_s;
    const char *strace_out;
    const char *label;
    double wait_wm_s;
    const char *dump;
    double quiet_ms;
} opt = {1.0, 20.0, 3.0, 0.0, NULL, NULL, 0.0, NULL, 100.0};

static Display *dpy;
static Window root;
static Atom a_wm_state, a_wm_protocols, a_wm_delete, a_net_wm_pid,
    a_net_check, a_net_supported, a_net_frame_req, a_net_frame_ext;

/* Windows come and go under our feet (the client may destroy or unmap its
 * window at any time), so errors are expected: record them and carry on. */
static int x_error_code;
static int on_x_error(Display *d, XErrorEvent *e)
{
    (void)d;
    x_error_code = e->error_code;
    return 0;
}

/* Reads a 32-bit CARDINAL/WINDOW property; returns 1 when present. */
static int get_card32(Window w, Atom prop, Atom type, unsigned long *out)
{
    Atom actual;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    x_error_code = 0;
    int rc = XGetWindowProperty(dpy, w, prop, 0, 1, False, type, &actual, &format, &n, &after, &data);
    int ok = rc == Success && !x_error_code && actual == type && format == 32 && n == 1;
    if (ok)
        *out = ((unsigned long *)data)[0];
    if (data)
        XFree(data);
    return ok;
}

static int has_property(Window w, Atom prop)
{
    Atom actual = None;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    x_error_code = 0;
    int rc = XGetWindowProperty(dpy, w, prop, 0, 0, False, AnyPropertyType, &actual, &format, &n, &after, &data);
    if (data)
        XFree(data);
    return rc == Success && !x_error_code && actual != None;
}

/* A reparenting manager advertises itself with a check window that points to
 * itself; a stale property left by a dead manager does not count. */
static Window wm_check_window(void)
{
    unsigned long w, w2;
    if (!get_card32(root, a_net_check, XA_WINDOW, &w))
        return None;
    if (!get_card32((Window)w, a_net_check, XA_WINDOW, &w2) || w2 != w)
        return None;
    return (Window)w;
}

static int is_descendant(pid_t pid, pid_t ancestor)
{
    for (int depth = 0; depth < 32 && pid > 1; depth++) {
        if (pid == ancestor)
            return 1;
        char path[64], buf[512];
        snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
        FILE *f = fopen(path, "r");
        if (!f)
            return 0;
        size_t len = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
        buf[len] = 0;
        char *p = strrchr(buf, ')'); /* the command name may hold spaces */
        int ppid;
        if (!p || sscanf(p + 1, " %*c %d", &ppid) != 1)
            return 0;
        pid = ppid;
    }
    return 0;
}

/* ---- painting detection ------------------------------------------------ */

static struct {
    int usable;
    XShmSegmentInfo info;
    size_t size;
    XImage *img;
    Visual *visual;
    int depth, w, h;
} shm;

static void shm_init(void)
{
    if (!XShmQueryExtension(dpy))
        return;
    Screen *s = DefaultScreenOfDisplay(dpy);
    shm.size = (size_t)WidthOfScreen(s) * HeightOfScreen(s) * 4;
    shm.info.shmid = shmget(IPC_PRIVATE, shm.size, IPC_CREAT | 0600);
    if (shm.info.shmid < 0)
        return;
    shm.info.shmaddr = shmat(shm.info.shmid, NULL, 0);
    /* Mark for removal now so that no segment outlives us, whatever happens. */
    shmctl(shm.info.shmid, IPC_RMID, NULL);
    if (shm.info.shmaddr == (char *)-1)
        return;
    shm.info.readOnly = False;
    x_error_code = 0;
    XShmAttach(dpy, &shm.info);
    XSync(dpy, False);
    shm.usable = !x_error_code;
}

/* Grabs the part of the window inside the screen: GetImage fails on any
 * rectangle that sticks out of it. */
static XImage *grab(Window w, const XWindowAttributes *wa)
{
    int rx, ry;
    Window dummy;
    if (!XTranslateCoordinates(dpy, w, root, 0, 0, &rx, &ry, &dummy))
        return NULL;
    Screen *s = DefaultScreenOfDisplay(dpy);
    int x0 = rx < 0 ? -rx : 0, y0 = ry < 0 ? -ry : 0;
    int x1 = rx + wa->width > WidthOfScreen(s) ? WidthOfScreen(s) - rx : wa->width;
    int y1 = ry + wa->height > HeightOfScreen(s) ? HeightOfScreen(s) - ry : wa->height;
    int width = x1 - x0, height = y1 - y0;
    if (width < 1 || height < 1)
        return NULL;
    if (shm.usable) {
        if (!shm.img || shm.visual != wa->visual || shm.depth != wa->depth || shm.w != width ||
            shm.h != height) {
            if (shm.img) {
                shm.img->data = NULL; /* the segment is ours, not the image's */
                XDestroyImage(shm.img);
                shm.img = NULL;
            }
            XImage *img = XShmCreateImage(dpy, wa->visual, wa->depth, ZPixmap, NULL, &shm.info, width, height);
            if (img && (size_t)img->bytes_per_line * img->height <= shm.size) {
                img->data = shm.info.shmaddr;
                shm.img = img;
                shm.visual = wa->visual;
                shm.depth = wa->depth;
                shm.w = width;
                shm.h = height;
            } else if (img) {
                XDestroyImage(img);
            }
        }
        if (shm.img) {
            x_error_code = 0;
            Status ok = XShmGetImage(dpy, w, shm.img, x0, y0, AllPlanes);
            if (ok && !x_error_code)
                return shm.img;
            return NULL;
        }
    }
    x_error_code = 0;
    return XGetImage(dpy, w, x0, y0, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static int uniform(XImage *img)
{
    if (img->bits_per_pixel == 32) {
        uint32_t mask = (uint32_t)(img->red_mask | img->green_mask | img->blue_mask);
        if (!mask)
            mask = 0xffffffffu;
        uint32_t first = *(uint32_t *)img->data & mask;
        for (int y = 0; y < img->height; y++) {
            const uint32_t *row = (const uint32_t *)(img->data + (size_t)y * img->bytes_per_line);
            for (int x = 0; x < img->width; x++)
                if ((row[x] & mask) != first)
                    return 0;
        }
        return 1;
    }
    unsigned long first = XGetPixel(img, 0, 0);
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            if (XGetPixel(img, x, y) != first)
                return 0;
    return 1;
}

/* Writes a grab to a PPM file, to check the detection by eye. */
static void dump_ppm(XImage *img, const char *prefix, const char *what)
{
    char file[PATH_MAX];
    snprintf(file, sizeof file, "%s.%s.ppm", prefix, what);
    FILE *f = fopen(file, "wb");
    if (!f)
        return;
    fprintf(f, "P6\n%d %d\n255\n", img->width, img->height);
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) {
            unsigned long p = XGetPixel(img, x, y);
            unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
}

/* The previous grab, to tell when the painting has settled. */
static struct {
    char *data;
    size_t len;
    int w, h;
} last;

/* Grabs the window. Returns -1 when it cannot be grabbed right now, 1 when its
 * contents differ from the previous grab, 0 when they are the same; *flat
 * tells whether it is one uniform colour. */
static int sample(Window w, int *flat, const char *dump_as)
{
    XWindowAttributes wa;
    x_error_code = 0;
    if (!XGetWindowAttributes(dpy, w, &wa) || x_error_code || wa.map_state != IsViewable ||
        wa.width < 1 || wa.height < 1)
        return -1;
    XImage *img = grab(w, &wa);
    if (!img)
        return -1;
    *flat = uniform(img);
    size_t len = (size_t)img->bytes_per_line * img->height;
    int changed = !last.data || last.w != img->width || last.h != img->height || last.len != len ||
                  memcmp(last.data, img->data, len) != 0;
    if (changed) {
        char *copy = realloc(last.data, len);
        if (copy) {
            memcpy(copy, img->data, len);
            last.data = copy;
            last.len = len;
            last.w = img->width;
            last.h = img->height;
        }
    }
    if (dump_as && opt.dump && !*flat)
        dump_ppm(img, opt.dump, dump_as);
    if (img != shm.img)
        XDestroyImage(img);
    return changed;
}

/* ---- idle cost ---------------------------------------------------------- */

/* Context switches and run time are kept per thread: add up every task of
 * the process. Run time comes from schedstat (nanoseconds) where the kernel
 * has it, else from the clock ticks in stat. */
static void task_counters(pid_t pid, long long *vol, long long *invol, double *run_ms)
{
    *vol = *invol = 0;
    *run_ms = 0;
    int have_schedstat = 1;
    char dir[64];
    snprintf(dir, sizeof dir, "/proc/%d/task", (int)pid);
    DIR *d = opendir(dir);
    if (!d)
        return;
    struct dirent *de;
    while ((de = readdir(d))) {
        if (de->d_name[0] == '.')
            continue;
        char path[400], line[256];
        snprintf(path, sizeof path, "%s/%s/status", dir, de->d_name);
        FILE *f = fopen(path, "r");
        if (!f)
            continue;
        long long v;
        while (fgets(line, sizeof line, f)) {
            if (sscanf(line, "voluntary_ctxt_switches: %lld", &v) == 1)
                *vol += v;
            else if (sscanf(line, "nonvoluntary_ctxt_switches: %lld", &v) == 1)
                *invol += v;
        }
        fclose(f);
        snprintf(path, sizeof path, "%s/%s/schedstat", dir, de->d_name);
        unsigned long long ns;
        if (have_schedstat && (f = fopen(path, "r"))) {
            if (fscanf(f, "%llu", &ns) == 1)
                *run_ms += ns / 1e6;
            else
                have_schedstat = 0;
            fclose(f);
        } else {
            have_schedstat = 0;
        }
    }
    closedir(d);
    if (have_schedstat)
        return;
    char path[64], buf[1024];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE *f = fopen(path, "r");
    *run_ms = -1;
    if (!f)
        return;
    size_t len = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[len] = 0;
    char *p = strrchr(buf, ')');
    unsigned long long ut, st;
    if (p && sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) == 2)
        *run_ms = (ut + st) * 1e3 / sysconf(_SC_CLK_TCK);
}

/* strace -c writes nothing at all when it saw no call. */
static long long strace_total_calls(const char *file)
{
    FILE *f = fopen(file, "r");
    if (!f)
        return -1;
    char line[512];
    long long calls = 0;
    while (fgets(line, sizeof line, f)) {
        if (!strstr(line, "total"))
            continue;
        double pct, secs;
        long long usecs, n;
        if (sscanf(line, "%lf %lf %lld %lld", &pct, &secs, &usecs, &n) == 4)
            calls = n;
    }
    fclose(f);
    return calls;
}

/* ---- waiting for the window manager --------------------------------------- */

/* The check window proves a manager started; a _NET_REQUEST_FRAME_EXTENTS
 * answer proves its event loop is running and serving clients. */
static int wait_wm(double seconds)
{
    double t0 = mono_ms(), deadline = t0 + seconds * 1e3;
    Window check = None;
    while ((check = wm_check_window()) == None) {
        if (mono_ms() > deadline) {
            fprintf(stderr, "probe: no window manager after %.1f s\n", seconds);
            return 1;
        }
        sleep_ms(20);
    }
    int supports_req = 0;
    Atom actual;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(dpy, root, a_net_supported, 0, 4096, False, XA_ATOM, &actual, &format, &n,
                           &after, &data) == Success && data) {
        for (unsigned long i = 0; i < n; i++)
            if (((Atom *)data)[i] == a_net_frame_req)
                supports_req = 1;
        XFree(data);
    }
    if (!supports_req) {
        fprintf(stderr, "probe: manager found (no frame-extents request to confirm it)\n");
        return 0;
    }
    XSetWindowAttributes swa = {.event_mask = PropertyChangeMask};
    Window w = XCreateWindow(dpy, root, 0, 0, 10, 10, 0, CopyFromParent, InputOutput, CopyFromParent,
                             CWEventMask, &swa);
    while (mono_ms() < deadline) {
        XEvent ev = {.xclient = {.type = ClientMessage, .window = w, .message_type = a_net_frame_req,
                                 .format = 32}};
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XFlush(dpy);
        double until = mono_ms() + 500;
        while (mono_ms() < until) {
            while (XPending(dpy)) {
                XNextEvent(dpy, &ev);
                if (ev.type == PropertyNotify && ev.xproperty.atom == a_net_frame_ext) {
                    XDestroyWindow(dpy, w);
                    XSync(dpy, False);
                    fprintf(stderr, "probe: window manager ready after %.0f ms\n", mono_ms() - t0);
                    return 0;
                }
            }
            struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
            poll(&pfd, 1, 20);
        }
    }
    fprintf(stderr, "probe: window manager did not answer within %.1f s\n", seconds);
    return 1;
}

/* ---- the run ------------------------------------------------------------- */

/* Stopped from outside (the runner's clean-up): take the measured program
 * down with us rather than leave it to the X server's going away. */
static volatile pid_t child_pid;
static void on_stop_signal(int sig)
{
    if (child_pid > 0)
        kill(child_pid, SIGTERM);
    signal(sig, SIG_DFL);
    raise(sig);
}

static void usage(void)
{
    fprintf(stderr,
            "usage: probe [--label NAME] [--interval MS] [--quiet MS] [--timeout S] [--grace S]\n"
            "             [--idle S [--strace FILE]] [--dump PREFIX] -- command [args...]\n"
            "       probe --wait-wm S\n");
    exit(2);
}

static void print_ms(const char *key, double v)
{
    if (v < 0)
        printf(" %s=NA", key);
    else
        printf(" %s=%.3f", key, v);
}

/* Keeps the connection drained while the program is closing. */
static void drain(void *unused)
{
    (void)unused;
    while (XPending(dpy)) {
        XEvent ev;
        XNextEvent(dpy, &ev);
    }
}

int main(int argc, char **argv)
{
    int i = 1;
    for (; i < argc; i++) {
        const char *a = argv[i];
        if (!strcmp(a, "--")) {
            i++;
            break;
        }
        if (i + 1 >= argc)
            usage();
        if (!strcmp(a, "--interval"))
            opt.interval_ms = atof(argv[++i]);
        else if (!strcmp(a, "--timeout"))
            opt.timeout_s = atof(argv[++i]);
        else if (!strcmp(a, "--grace"))
            opt.grace_s = atof(argv[++i]);
        else if (!strcmp(a, "--idle"))
            opt.idle_s = atof(argv[++i]);
        else if (!strcmp(a, "--strace"))
            opt.strace_out = argv[++i];
        else if (!strcmp(a, "--label"))
            opt.label = argv[++i];
        else if (!strcmp(a, "--quiet"))
            opt.quiet_ms = atof(argv[++i]);
        else if (!strcmp(a, "--dump"))
            opt.dump = argv[++i];
        else if (!strcmp(a, "--wait-wm"))
            opt.wait_wm_s = atof(argv[++i]);
        else
            usage();
    }
    if (opt.interval_ms <= 0)
        opt.interval_ms = 1.0;

    if (!(dpy = XOpenDisplay(NULL))) {
        fprintf(stderr, "probe: cannot open display '%s'\n", getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return 2;
    }
    XSetErrorHandler(on_x_error);
    root = DefaultRootWindow(dpy);
    a_wm_state = XInternAtom(dpy, "WM_STATE", False);
    a_wm_protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    a_wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    a_net_wm_pid = XInternAtom(dpy, "_NET_WM_PID", False);
    a_net_check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    a_net_supported = XInternAtom(dpy, "_NET_SUPPORTED", False);
    a_net_frame_req = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
    a_net_frame_ext = XInternAtom(dpy, "_NET_FRAME_EXTENTS", False);

    if (opt.wait_wm_s > 0)
        return wait_wm(opt.wait_wm_s);
    if (i >= argc)
        usage();
    char **cmd = argv + i;
    if (!opt.label) {
        const char *slash = strrchr(cmd[0], '/');
        opt.label = slash ? slash + 1 : cmd[0];
    }

    int have_wm = wm_check_window() != None;
    shm_init();
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);
    /* The measured program must not inherit our X connection. */
    fcntl(ConnectionNumber(dpy), F_SETFD, FD_CLOEXEC);

    struct child child;
    if (start_child(&child, cmd, "probe", NULL, NULL) < 0)
        return 2;
    const pid_t pid = child.pid;
    child_pid = pid;
    {
        struct sigaction sa = {.sa_handler = on_stop_signal};
        sigaction(SIGTERM, &sa, NULL);
        sigaction(SIGINT, &sa, NULL);
        sigaction(SIGHUP, &sa, NULL);
    }
    const double t0 = child.t0;

    Window cand[MAX_CANDIDATES];
    int ncand = 0;
    Window client = None;
    double mapped = -1, paint = -1, settled = -1, next_grab = 0;
    const char *close_how = "exited";
    const double deadline = t0 + opt.timeout_s * 1e3;

    /* Waits for the first managed, viewable window of the child, then polls
     * its pixels. Ends when painted, when the child exits, or at the deadline. */
    while (!child.reaped) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            int recheck = 0;
            switch (ev.type) {
            case CreateNotify:
                if (ev.xcreatewindow.parent == root && !ev.xcreatewindow.override_redirect &&
                    ncand < MAX_CANDIDATES) {
                    cand[ncand++] = ev.xcreatewindow.window;
                    x_error_code = 0;
                    XSelectInput(dpy, ev.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
                    recheck = 1; /* it may have been mapped before the selection took effect */
                }
                break;
            case MapNotify:
            case ReparentNotify:
                recheck = 1;
                break;
            case PropertyNotify:
                recheck = ev.xproperty.atom == a_wm_state;
                break;
            case DestroyNotify:
                for (int k = 0; k < ncand; k++)
                    if (cand[k] == ev.xdestroywindow.window)
                        cand[k--] = cand[--ncand];
                if (ev.xdestroywindow.window == client)
                    client = None; /* keep the first mapped time, look for the next window */
                break;
            case UnmapNotify:
                if (ev.xunmap.window == client)
                    client = None;
                break;
            }
            if (recheck && client == None) {
                for (int k = 0; k < ncand && client == None; k++) {
                    XWindowAttributes wa;
                    x_error_code = 0;
                    if (!XGetWindowAttributes(dpy, cand[k], &wa) || x_error_code) {
                        cand[k--] = cand[--ncand];
                        continue;
                    }
                    if (wa.map_state != IsViewable || wa.override_redirect)
                        continue;
                    if (have_wm && !has_property(cand[k], a_wm_state))
                        continue;
                    unsigned long wpid;
                    if (get_card32(cand[k], a_net_wm_pid, XA_CARDINAL, &wpid) &&
                        !is_descendant((pid_t)wpid, pid))
                        continue;
                    client = cand[k];
                    if (mapped < 0)
                        mapped = mono_ms() - t0;
                    next_grab = 0;
                }
            }
        }
        if (child_gone(&child))
            break;
        double now = mono_ms();
        if (paint < 0 && now > deadline) {
            fprintf(stderr, "probe: %s: %s within %.1f s\n", opt.label,
                    mapped < 0 ? "no window" : "not painted", opt.timeout_s);
            break;
        }
        if (client != None && now >= next_grab) {
            int flat = 1;
            int r = sample(client, &flat, paint < 0 ? "first" : NULL);
            now = mono_ms();
            if (paint < 0 && r >= 0 && !flat) {
                paint = settled = now - t0;
            } else if (paint >= 0 && r == 1) {
                settled = now - t0;
            }
            /* Settled: nothing changed for a while, or it keeps changing. */
            if (paint >= 0 && (r < 0 || now - t0 - settled >= opt.quiet_ms || now - t0 - paint >= 2000)) {
                if (opt.dump)
                    sample(client, &flat, "settled");
                break;
            }
            next_grab = now + opt.interval_ms;
        }
        double wait = client != None ? next_grab - mono_ms() : 5.0;
        if (wait < 0)
            wait = 0;
        struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
        struct timespec ts = {0, (long)(wait * 1e6)};
        ppoll(&pfd, 1, &ts, NULL);
    }

    /* Idle cost: how often the program wakes up when nothing happens. */
    long long vcsw = -1, ivcsw = -1, strace_calls = -1;
    double idle_cpu = -1;
    if (opt.idle_s > 0 && paint >= 0 && !child.reaped) {
        long long v0, i0, v1, i1;
        double c0, c1;
        task_counters(pid, &v0, &i0, &c0);
        sleep_ms(opt.idle_s * 1e3);
        task_counters(pid, &v1, &i1, &c1);
        vcsw = v1 - v0;
        ivcsw = i1 - i0;
        idle_cpu = c0 < 0 || c1 < 0 ? -1 : c1 - c0;
        if (opt.strace_out) {
            /* A separate window: tracing itself adds context switches. */
            char pidarg[32];
            snprintf(pidarg, sizeof pidarg, "%d", (int)pid);
            pid_t tr = fork();
            if (tr == 0) {
                int devnull = open("/dev/null", O_WRONLY);
                if (devnull >= 0)
                    dup2(devnull, 2);
                execlp("strace", "strace", "-c", "-f", "-q", "-o", opt.strace_out, "-p", pidarg, (char *)NULL);
                _exit(127);
            }
            if (tr > 0) {
                sleep_ms(opt.idle_s * 1e3);
                kill(tr, SIGINT);
                int st;
                waitpid(tr, &st, 0);
                if (!(WIFEXITED(st) && WEXITSTATUS(st) == 127))
                    strace_calls = strace_total_calls(opt.strace_out);
            }
        }
    }

    /* Close it as a user would, then less politely. */
    if (!child.reaped) {
        int polite = 0;
        if (client != None) {
            Atom *protos = NULL;
            int n = 0;
            x_error_code = 0;
            if (XGetWMProtocols(dpy, client, &protos, &n) && !x_error_code) {
                for (int k = 0; k < n; k++)
                    polite |= protos[k] == a_wm_delete;
                XFree(protos);
            }
        }
        if (polite) {
            XEvent ev = {.xclient = {.type = ClientMessage, .window = client, .message_type = a_wm_protocols,
                                     .format = 32}};
            ev.xclient.data.l[0] = (long)a_wm_delete;
            ev.xclient.data.l[1] = CurrentTime;
            XSendEvent(dpy, client, False, NoEventMask, &ev);
            XFlush(dpy);
        }
        close_how = end_child(&child, polite ? "delete" : NULL, opt.grace_s, drain, NULL);
    }

    printf("label=%s", opt.label);
    print_ms("mapped_ms", mapped);
    print_ms("painted_ms", paint);
    print_ms("settled_ms", settled);
    print_end(&child);
    printf(" close=%s", close_how);
    if (opt.idle_s > 0) {
        printf(" idle_s=%g vcsw=%lld ivcsw=%lld", opt.idle_s, vcsw, ivcsw);
        print_ms("idle_cpu_ms", idle_cpu);
        if (opt.strace_out)
            printf(" syscalls=%lld", strace_calls);
    }
    printf("\n");
    fflush(stdout);
    if (shm.usable)
        XShmDetach(dpy, &shm.info);
    XCloseDisplay(dpy);
    return mapped >= 0 && paint >= 0 && child.reaped ? 0 : 1;
}
