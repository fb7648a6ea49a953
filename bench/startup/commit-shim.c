/*
 * commit-shim.so: preloaded into a Wayland client by wlprobe, it notes when
 * the client commits its first buffer to a window. Every request a client
 * sends goes through wl_proxy_marshal_flags (the code wayland-scanner
 * generates calls it, in the client and in libdecor alike); this one looks
 * at the request and hands it on unchanged to wl_proxy_marshal_array_flags.
 *
 * A window is a wl_surface given to xdg_wm_base.get_xdg_surface, so that a
 * cursor's or a frame part's surface never counts. Lines appended to the
 * file named by YT_COMMIT_LOG, times in CLOCK_MONOTONIC nanoseconds:
 *   role NS              a surface became a window
 *   commit NS WxH        a window's commit with a buffer attached (its size)
 * Nothing is printed, and a client without YT_COMMIT_LOG is only slowed by
 * a few comparisons a request.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client-core.h>

#define MAX_ARGS 20 /* libwayland's own limit for a message */
#define MAX_WINDOWS 16
#define MAX_BUFFERS 64

typedef struct wl_proxy *(*marshal_array_fn)(struct wl_proxy *, uint32_t, const struct wl_interface *, uint32_t,
                                             uint32_t, union wl_argument *);

static marshal_array_fn real_marshal;
static const char *log_path;
static int log_checked;

static struct {
    struct wl_proxy *surface;
    struct wl_proxy *pending; /* the buffer attached since the last commit */
} windows[MAX_WINDOWS];
static struct {
    struct wl_proxy *buffer;
    int32_t width, height;
} buffers[MAX_BUFFERS];
static int next_buffer;

/* A proxy starts with its wl_object, which starts with its interface; the
 * layout has not changed since libwayland 1.0 and never can without
 * breaking every client. */
static const struct wl_interface *interface_of(struct wl_proxy *proxy)
{
    return *(const struct wl_interface *const *)proxy;
}

static void note(const char *what, const char *extra)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    if (!log_checked) {
        log_path = getenv("YT_COMMIT_LOG");
        log_checked = 1;
    }
    if (!log_path)
        return;
    char line[128];
    int n = snprintf(line, sizeof line, "%s %lld%s%s\n", what, (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec,
                     extra ? " " : "", extra ? extra : "");
    int fd = open(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (write(fd, line, (size_t)n) < 0) {
    }
    close(fd);
}

static int window_index(struct wl_proxy *surface)
{
    for (int i = 0; i < MAX_WINDOWS; i++)
        if (windows[i].surface == surface)
            return i;
    return -1;
}

static void looked_at(struct wl_proxy *proxy, const char *name, uint32_t opcode, union wl_argument *a,
                      struct wl_proxy *made)
{
    if (!strcmp(name, "wl_surface")) {
        int w = window_index(proxy);
        if (w < 0)
            return;
        if (opcode == 0) { /* destroy */
            windows[w].surface = NULL;
        } else if (opcode == 1) { /* attach: buffer, x, y */
            windows[w].pending = (struct wl_proxy *)a[0].o;
        } else if (opcode == 6 && windows[w].pending) { /* commit */
            char size[32] = "?x?";
            for (int i = 0; i < MAX_BUFFERS; i++)
                if (buffers[i].buffer == windows[w].pending)
                    snprintf(size, sizeof size, "%dx%d", buffers[i].width, buffers[i].height);
            windows[w].pending = NULL;
            note("commit", size);
        }
    } else if (!strcmp(name, "wl_shm_pool") && opcode == 0 && made) { /* create_buffer: id, offset, w, h, ... */
        buffers[next_buffer].buffer = made;
        buffers[next_buffer].width = a[2].i;
        buffers[next_buffer].height = a[3].i;
        next_buffer = (next_buffer + 1) % MAX_BUFFERS;
    } else if (!strcmp(name, "xdg_wm_base") && opcode == 2) { /* get_xdg_surface: id, surface */
        int w = window_index(NULL);
        if (w >= 0) {
            windows[w].surface = (struct wl_proxy *)a[1].o;
            windows[w].pending = NULL;
            note("role", NULL);
        }
    }
}

__attribute__((visibility("default"))) struct wl_proxy *wl_proxy_marshal_flags(struct wl_proxy *proxy,
                                                                              uint32_t opcode,
                                                                              const struct wl_interface *interface,
                                                                              uint32_t version, uint32_t flags, ...)
{
    if (!real_marshal) {
        /* The client's libwayland, loaded by whoever made the proxy: not
         * always in the global scope (a module may have loaded it). */
        void *lib = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (lib)
            real_marshal = (marshal_array_fn)dlsym(lib, "wl_proxy_marshal_array_flags");
        if (!real_marshal)
            _exit(127);
    }
    const struct wl_interface *own = interface_of(proxy);
    const char *signature = own->methods[opcode].signature;
    union wl_argument args[MAX_ARGS];
    int n = 0;
    va_list ap;
    va_start(ap, flags);
    for (const char *s = signature; *s && n < MAX_ARGS; s++) {
        switch (*s) {
        case 'i': args[n++].i = va_arg(ap, int32_t); break;
        case 'u': args[n++].u = va_arg(ap, uint32_t); break;
        case 'f': args[n++].f = va_arg(ap, wl_fixed_t); break;
        case 's': args[n++].s = va_arg(ap, const char *); break;
        case 'o':
        case 'n': args[n++].o = va_arg(ap, struct wl_object *); break;
        case 'a': args[n++].a = va_arg(ap, struct wl_array *); break;
        case 'h': args[n++].h = va_arg(ap, int32_t); break;
        default: break; /* '?' and the version digits */
        }
    }
    va_end(ap);
    /* Its name, before a destructor frees the proxy. */
    const char *name = own->name;
    struct wl_proxy *made = real_marshal(proxy, opcode, interface, version, flags, args);
    looked_at(proxy, name, opcode, args, made);
    return made;
}
