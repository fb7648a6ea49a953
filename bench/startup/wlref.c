/*
 * wlref: the least a Wayland client can do to show Yeartally's main window,
 * as a floor for start-up time and memory: a 262 x 142 window on wl_shm,
 * drawn with cairo in the fonts the program matches through fontconfig
 * (Liberation Sans, bold 16 px for the two lines, 11 px for the buttons),
 * the Exit and About buttons with their bevels, accelerator underlines,
 * Exit's default frame and dotted focus rectangle. Gone on close.
 *
 * It speaks xdg-shell itself and asks for the compositor's frame through
 * xdg-decoration where that is offered, as the program does.
 */
#define _GNU_SOURCE
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

/* Fixed buffer size: paint allocates 262 * 4 * 142 = 148816 bytes, and main pins the window's
   minimum and maximum sizes to these values. */
enum { WIDTH = 262, HEIGHT = 142 };
/* Colours are packed as 0xRRGGBB, and rgb splits them into bytes: FACE gives 212/255, 208/255,
   200/255. */
#define FACE 0xD4D0C8u
#define HIGHLIGHT 0xFFFFFFu
#define SHADOW 0x808080u
#define DARK_SHADOW 0x404040u

/* Bound in global during main's registry roundtrip, and NULL until then or when the compositor
   offers no such global. */
static struct wl_compositor *compositor;
static struct wl_shm *shm;
static struct wl_surface *surface;
/* Opened once by open_fonts, and a non-NULL label_font marks both as open. label_ascent is the
   label font's ascent rounded to whole pixels. */
static cairo_scaled_font_t *label_font, *button_font;
static int label_ascent;
/* Filled in main before the first configure event can arrive, so every paint draws the same text. */
static char line1[64], line2[64];
/* Cleared by toplevel_close, which ends main's dispatch loop. */
static int running = 1;
static struct xdg_wm_base *wm_base;
static struct zxdg_decoration_manager_v1 *decorations;

/* accel is the byte index of the underlined letter in text. focused draws the black default frame
   and the dotted focus rectangle. */
struct button {
    int x, y, w, h;
    const char *text;
    int accel, focused;
};
/* Both buttons are 75 x 25 at y 80, with Exit at x 48 and About at x 136. */
static const struct button buttons[] = {{48, 80, 75, 25, "Exit", 1, 1}, {136, 80, 75, 25, "About", 0, 0}};

static void rgb(cairo_t *cr, unsigned c)
{
    cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
}

/* Every rectangle, line and dot is a fill with integer corners under an identity transform, so it
   covers whole pixels. */
static void fill(cairo_t *cr, unsigned c, int x, int y, int w, int h)
{
    rgb(cr, c);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

/* The top and left edges stop one pixel short (w - 1, h - 1), so the top-right and bottom-left
   corners take the br colour. For w 75 the top row is x to x + 73, and x + 74 belongs to the right
   edge. */
static void bevel(cairo_t *cr, int x, int y, int w, int h, unsigned tl, unsigned br)
{
    fill(cr, tl, x, y, w - 1, 1);
    fill(cr, tl, x, y, 1, h - 1);
    fill(cr, br, x, y + h - 1, w, 1);
    fill(cr, br, x + w - 1, y, 1, h);
}

/* Xft's ascent: the size's metrics in whole pixels. */
static cairo_scaled_font_t *open_font(const char *name, int *ascent, int *descent)
{
    /* The pattern is completed in the order fontconfig expects: configuration substitutions, then
       cairo's options (which do not override settings already in the pattern), then defaults, and
       only then matching. */
    FcPattern *p = FcNameParse((const FcChar8 *)name);
    cairo_font_options_t *options = cairo_font_options_create();
    FcConfigSubstitute(NULL, p, FcMatchPattern);
    cairo_ft_font_options_substitute(options, p);
    FcDefaultSubstitute(p);
    FcResult result;
    FcPattern *match = FcFontMatch(NULL, p, &result);
    /* 12 is used only if the substituted pattern lacks a pixel size. The two names used here give
       16 and 11. */
    double pixels = 12;
    FcPatternGetDouble(p, FC_PIXEL_SIZE, 0, &pixels);
    /* When matching fails, the unmatched pattern is used instead. */
    cairo_font_face_t *face = cairo_ft_font_face_create_for_pattern(match ? match : p);
    cairo_matrix_t size, ctm;
    /* The font matrix scales by the pixel size and the device matrix is identity, so one user unit
       is one pixel. */
    cairo_matrix_init_scale(&size, pixels, pixels);
    cairo_matrix_init_identity(&ctm);
    cairo_scaled_font_t *font = cairo_scaled_font_create(face, &size, &ctm, options);
    cairo_font_extents_t e;
    /* The extents are rounded to whole pixels by adding 0.5 and truncating, so an ascent of 14.5
       becomes 15. */
    cairo_scaled_font_extents(font, &e);
    *ascent = (int)(e.ascent + 0.5);
    if (descent)
        *descent = (int)(e.descent + 0.5);
    /* The scaled font holds its own reference to the face, so dropping this one leaves font
       usable. */
    cairo_font_face_destroy(face);
    cairo_font_options_destroy(options);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(p);
    return font;
}

/* Measures only the first n bytes by copying them into buf, which holds at most 63. For "Exit"
   with n 1 it gives the advance of "E". */
static double advance(cairo_scaled_font_t *f, const char *s, int n)
{
    char buf[64];
    snprintf(buf, sizeof buf, "%.*s", n, s);
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(f, buf, &e);
    return e.x_advance;
}

/* Draws in black with its baseline at y. new_path then clears the current point that show_text
   leaves at the end of the string. */
static void text(cairo_t *cr, cairo_scaled_font_t *f, int x, int baseline, const char *s)
{
    rgb(cr, 0);
    cairo_set_scaled_font(cr, f);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, s);
    cairo_new_path(cr);
}

/* Text, underline and focus positions are worked out from the button's own rectangle, not from the
   one shrunk inside the frame. */
static void draw_button(cairo_t *cr, const struct button *b)
{
    int x = b->x, y = b->y, w = b->w, h = b->h;
    fill(cr, FACE, x, y, w, h);
    /* After the frame, the rectangle shrinks by one on each side so the two bevels sit inside it. */
    if (b->focused) { /* the default button's black frame */
        fill(cr, 0, x, y, w, 1);
        fill(cr, 0, x, y + h - 1, w, 1);
        fill(cr, 0, x, y, 1, h);
        fill(cr, 0, x + w - 1, y, 1, h);
        x++, y++, w -= 2, h -= 2;
    }
    bevel(cr, x, y, w, h, HIGHLIGHT, DARK_SHADOW);
    bevel(cr, x + 1, y + 1, w - 2, h - 2, FACE, SHADOW);
    int ascent, descent;
    cairo_font_extents_t e;
    cairo_scaled_font_extents(button_font, &e);
    /* Rounded the same way open_font rounds its metrics. */
    ascent = (int)(e.ascent + 0.5), descent = (int)(e.descent + 0.5);
    int n = (int)strlen(b->text);
    int tw = (int)(advance(button_font, b->text, n) + 0.5);
    /* Centres the text with truncating division. For instance, with ascent 10 and descent 3, ty =
       80 + (25 - 13) / 2 + 10 = 96. */
    int tx = b->x + (b->w - tw) / 2, ty = b->y + (b->h - ascent - descent) / 2 + ascent;
    text(cr, button_font, tx, ty, b->text);
    /* The underline starts after the letters before accel and is as wide as that letter. For Exit
       it lies under "x", one pixel below the baseline. */
    int ux = tx + (int)(advance(button_font, b->text, b->accel) + 0.5);
    int uw = (int)(advance(button_font, b->text + b->accel, 1) + 0.5);
    fill(cr, 0, ux, ty + 1, uw, 1);
    /* For a 75 x 25 button, fw = 66 and fh = 16, so even i from 0 to 162 walks a perimeter of 164
       steps. */
    if (b->focused) /* dotted: every other pixel */
        for (int i = 0; i < 2 * (b->w - 9) + 2 * (b->h - 9); i += 2) {
            int fw = b->w - 9, fh = b->h - 9, px, py;
            /* The edges follow in order: top for i < 66, right for i < 82, bottom right to left
               for i < 148, then left bottom to top. Each dot is offset 4 from the button's corner. */
            if (i < fw) px = i, py = 0;
            else if (i < fw + fh) px = fw, py = i - fw;
            else if (i < 2 * fw + fh) px = fw - (i - fw - fh), py = fh;
            else px = 0, py = fh - (i - 2 * fw - fh);
            fill(cr, 0, b->x + 4 + px, b->y + 4 + py, 1, 1);
        }
}

/* Each paint makes a new buffer, and it is destroyed here once the compositor releases it. */
static void released(void *data, struct wl_buffer *buffer) { (void)data, wl_buffer_destroy(buffer); }
static const struct wl_buffer_listener buffer_listener = {.release = released};

/* The fonts while the compositor answers, or at the first paint. */
static void open_fonts(void)
{
    /* Both main and paint call this, and whichever comes first opens the fonts. */
    if (label_font)
        return;
    label_font = open_font("Liberation Sans:bold:pixelsize=16", &label_ascent, NULL);
    int unused;
    /* The button ascent is discarded because draw_button reads the button font's extents itself. */
    button_font = open_font("Liberation Sans:pixelsize=11", &unused, NULL);
}

/* One buffer of the window's size, drawn and committed. */
static void paint(void)
{
    open_fonts();
    /* stride = 1048 and size = 148816. A memfd failure or a failure to size it ends the program. */
    const int stride = WIDTH * 4, size = stride * HEIGHT;
    int fd = memfd_create("wlref", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) < 0) {
        perror("wlref: memfd");
        exit(1);
    }
    unsigned char *data = mmap(NULL, (size_t)size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, WIDTH, HEIGHT, stride, WL_SHM_FORMAT_XRGB8888);
    /* The buffer keeps the shared memory, so the pool and the fd can go at once. */
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_buffer_add_listener(buffer, &buffer_listener, NULL);

    /* RGB24 and XRGB8888 both use 32-bit pixels with the top byte unused, at the same stride. */
    cairo_surface_t *target = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_RGB24, WIDTH, HEIGHT, stride);
    cairo_t *cr = cairo_create(target);
    fill(cr, FACE, 0, 0, WIDTH, HEIGHT);
    text(cr, label_font, 8, 12 + label_ascent, line1);
    text(cr, label_font, 8, 41 + label_ascent, line2);
    for (size_t i = 0; i < sizeof buttons / sizeof *buttons; i++)
        draw_button(cr, &buttons[i]);
    /* The surface is flushed so cairo's drawing is in the shared memory before the mapping is
       dropped. */
    cairo_destroy(cr);
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    munmap(data, (size_t)size);

    /* The whole buffer is attached and damaged, then committed. */
    wl_surface_attach(surface, buffer, 0, 0);
    wl_surface_damage_buffer(surface, 0, 0, WIDTH, HEIGHT);
    wl_surface_commit(surface);
}

/* wl_compositor is bound at its offered version up to 4, and the other globals at version 1. All
   other interfaces are ignored. */
static void global(void *data, struct wl_registry *r, uint32_t name, const char *interface, uint32_t version)
{
    (void)data;
    if (!strcmp(interface, wl_compositor_interface.name))
        compositor = wl_registry_bind(r, name, &wl_compositor_interface, version < 4 ? version : 4);
    else if (!strcmp(interface, wl_shm_interface.name))
        shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (!strcmp(interface, xdg_wm_base_interface.name))
        wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
    else if (!strcmp(interface, zxdg_decoration_manager_v1_interface.name))
        decorations = wl_registry_bind(r, name, &zxdg_decoration_manager_v1_interface, 1);
}
static void global_remove(void *data, struct wl_registry *r, uint32_t name) { (void)data, (void)r, (void)name; }
static const struct wl_registry_listener registry_listener = {global, global_remove};

/* A ping must be answered with a pong, or the compositor may treat the client as unresponsive. */
static void ping(void *data, struct xdg_wm_base *b, uint32_t serial) { (void)data, xdg_wm_base_pong(b, serial); }
static const struct xdg_wm_base_listener wm_base_listener = {ping};

/* The configure is acknowledged before paint's commit, and each configure draws a fresh buffer. */
static void surface_configure(void *data, struct xdg_surface *s, uint32_t serial)
{
    (void)data;
    xdg_surface_ack_configure(s, serial);
    paint();
}
static const struct xdg_surface_listener xdg_surface_listener = {surface_configure};

static void toplevel_configure(void *d, struct xdg_toplevel *t, int32_t w, int32_t h, struct wl_array *s)
{
    (void)d, (void)t, (void)w, (void)h, (void)s; /* a fixed size: whatever is offered */
}
/* The loop stops after the current dispatch returns. */
static void toplevel_close(void *d, struct xdg_toplevel *t) { (void)d, (void)t, running = 0; }
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure, .close = toplevel_close};

int main(void)
{
    /* NULL connects to the display named in the environment. */
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "wlref: cannot connect to a Wayland compositor\n");
        return 1;
    }
    /* The same single read of the clock the real program does. */
    time_t now = time(NULL);
    struct tm tm;
    localtime_r(&now, &tm);
    /* tm_mon counts from 0 and tm_yday from 0. For 1 February this gives "2 / 1 / ..." and day 32. */
    snprintf(line1, sizeof line1, "Today's Date:  %d / %d / %d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    snprintf(line2, sizeof line2, "Yeartally:  %d", tm.tm_yday + 1);

    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    /* The roundtrip makes sure every global has been announced and bound before the checks below. */
    wl_display_roundtrip(display);
    if (!compositor || !shm) {
        fprintf(stderr, "wlref: no wl_compositor or wl_shm\n");
        return 1;
    }
    surface = wl_compositor_create_surface(compositor);
    if (!wm_base) {
        fprintf(stderr, "wlref: no xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    struct xdg_surface *xs = xdg_wm_base_get_xdg_surface(wm_base, surface);
    xdg_surface_add_listener(xs, &xdg_surface_listener, NULL);
    struct xdg_toplevel *toplevel = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
    xdg_toplevel_set_title(toplevel, "Yeartally");
    xdg_toplevel_set_app_id(toplevel, "wlref");
    /* Equal minimum and maximum sizes keep the window at its buffer's size. */
    xdg_toplevel_set_min_size(toplevel, WIDTH, HEIGHT);
    xdg_toplevel_set_max_size(toplevel, WIDTH, HEIGHT);
    /* Server-side decoration is requested only when the manager was offered. */
    if (decorations)
        zxdg_toplevel_decoration_v1_set_mode(zxdg_decoration_manager_v1_get_toplevel_decoration(decorations, toplevel),
                                             ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
    /* This first commit has no buffer. The compositor answers with a configure, and that runs the
       first paint. */
    wl_surface_commit(surface);
    wl_display_flush(display);

    /* Opened while the compositor prepares its configure, so the first paint need not wait for
       them. */
    open_fonts();

    /* wl_display_dispatch blocks for events and returns -1 on error, which also ends the loop. */
    while (running && wl_display_dispatch(display) >= 0) {
    }
    wl_display_disconnect(display);
    return 0;
}
