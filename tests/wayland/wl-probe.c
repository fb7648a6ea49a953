// wl-probe: the Wayland fixture's own client. One xdg_toplevel of a solid
// colour with a one-pixel frame of another, drawn at the scale of the
// outputs the surface is on, and one line on stdout for every input event it
// gets, so that a test can tell what the compositor delivered, and where.
//
//   wl-probe [--app-id ID] [--title TEXT] [--size WxH] [--colour RRGGBB]
//            [--frame RRGGBB] [--resizable] [--scale N] [--ssd] [--dialog WxH]
//            [--fractional]
//   wl-probe --globals      the compositor's globals, one a line, then exit
//   wl-probe --activation-token
//                           a token of xdg_activation_v1, as a launcher gets
//                           one for the program it starts: "token TEXT"
//
// --dialog: the key d (its first press) opens a second toplevel of the same
// app_id, titled "TEXT dialog", its parent the first, as a program's About
// box: the lines of its events begin with "dialog ".
//
// Its lines (X Y in surface coordinates; KEYSYM as xkbcommon names it):
//   configure W H STATES|-          draw W H scale N        close
//   output enter NAME scale N       output leave NAME       decoration server|client
//   seat pointer on|off             seat keyboard on|off
//   pointer enter X Y               pointer motion X Y      pointer leave
//   pointer button left|right|middle pressed|released X Y
//   pointer axis vertical|horizontal VALUE
//   keyboard keymap                 keyboard enter KEYS-HELD
//   keyboard leave                  key KEYSYM pressed|released
//   modifiers shift+ctrl+alt+logo+caps+num (those active) | none
//
// The frame is one buffer pixel wide: on a screenshot of a scale-2 output it
// is one pixel wide where the buffer is of scale 2, and two where the
// compositor stretched a buffer of scale 1.
//
// --fractional: the main window draws at the scale the compositor prefers
// for it (wp_fractional_scale_v1, in 120ths), into a buffer of its logical
// size times that scale, rounded, which a viewport (wp_viewporter) maps
// onto its logical size; until the first preferred scale comes, at 1. Its
// fill is then columns one buffer pixel wide, of the colour and the frame's
// in turn: on a screenshot each is one output pixel wide where the buffer
// maps onto the output pixel for pixel, and blurred or doubled where it
// was scaled. Its draw lines say "draw W H scale S buffer BWxBH".
#define _GNU_SOURCE
#include <errno.h>
#include <linux/input-event-codes.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#define MAX_OUTPUTS 8

struct output {
  struct wl_output *wl;
  uint32_t name;
  int32_t scale;
};

struct window {
  const char *tag;            // what its lines begin with
  struct wl_surface *surface;
  struct xdg_surface *xdg_surface;
  struct xdg_toplevel *toplevel;
  int width, height;          // surface size, logical
  int pending_w, pending_h;   // from the last toplevel configure
  char pending_states[128];
  unsigned entered;           // the outputs it is on, a bit each
  int buffer_scale;
  int preferred_120;          // --fractional: the compositor's scale, in 120ths
  struct wp_viewport *viewport;
  bool configured;
};

static struct {
  struct wl_display *display;
  struct wl_registry *registry;
  struct wl_compositor *compositor;
  struct wl_shm *shm;
  struct xdg_wm_base *wm_base;
  struct zxdg_decoration_manager_v1 *decoration_manager;
  struct wp_viewporter *viewporter;
  struct wp_fractional_scale_manager_v1 *fractional_manager;
  struct xdg_activation_v1 *activation;
  struct wl_seat *seat;
  struct wl_pointer *pointer;
  struct wl_keyboard *keyboard;
  struct output outputs[MAX_OUTPUTS];

  struct window main, dialog;
  int dialog_w, dialog_h;     // 0: no dialog

  struct xkb_context *xkb;
  struct xkb_keymap *keymap;
  struct xkb_state *xkb_state;
  char mods[64];

  const char *app_id, *title;
  bool resizable;
  bool server_side;           // --ssd: ask for the compositor's decorations
  int fixed_scale;            // from --scale; 0: follow the outputs
  bool fractional;            // --fractional
  uint32_t colour, frame;
  bool closed;
  double px, py;              // pointer, surface coordinates
  const char *pointer_tag;    // the tag of the window the pointer is on
} app = {
    .app_id = "wl-probe",
    .title = "wl-probe",
    .main = {.tag = "", .width = 320, .height = 240, .buffer_scale = 1},
    .dialog = {.tag = "dialog ", .buffer_scale = 1},
    .pointer_tag = "",
    .colour = 0x3366cc,
    .frame = 0xffcc00,
};

static void say(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
static void say(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vprintf(fmt, ap);
  va_end(ap);
  putchar('\n');
  fflush(stdout);
}

// Surface coordinates are 24.8 fixed point: whole numbers print as such.
static const char *coord(double v, char *buf, size_t n) {
  snprintf(buf, n, "%.10g", v);
  return buf;
}

// ---------------------------------------------------------------- drawing

static void buffer_release(void *data, struct wl_buffer *buffer) {
  (void)data;
  wl_buffer_destroy(buffer);
}
static const struct wl_buffer_listener buffer_listener = {.release = buffer_release};

static void draw(struct window *win) {
  bool frac = win->viewport != NULL;
  int s = frac ? 1 : win->buffer_scale, w = win->width * s, h = win->height * s;
  if (frac) {
    // Rounded half away from zero, as the protocol asks.
    w = (win->width * win->preferred_120 + 60) / 120;
    h = (win->height * win->preferred_120 + 60) / 120;
  }
  int stride = w * 4;
  size_t size = (size_t)stride * h;
  int fd = memfd_create("wl-probe", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)size) < 0) {
    perror("wl-probe: buffer");
    exit(1);
  }
  uint32_t *px = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (px == MAP_FAILED) {
    perror("wl-probe: mmap");
    exit(1);
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1 || (frac && x % 2);
      px[y * w + x] = 0xff000000u | (edge ? app.frame : app.colour);
    }
  munmap(px, size);
  struct wl_shm_pool *pool = wl_shm_create_pool(app.shm, fd, (int32_t)size);
  struct wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(buffer, &buffer_listener, NULL);
  wl_surface_set_buffer_scale(win->surface, s);
  if (frac) wp_viewport_set_destination(win->viewport, win->width, win->height);
  wl_surface_attach(win->surface, buffer, 0, 0);
  wl_surface_damage_buffer(win->surface, 0, 0, w, h);
  wl_surface_commit(win->surface);
  if (frac)
    say("%sdraw %d %d scale %g buffer %dx%d", win->tag, win->width, win->height, win->preferred_120 / 120.0, w, h);
  else
    say("%sdraw %d %d scale %d", win->tag, win->width, win->height, s);
}

static void preferred_scale(void *data, struct wp_fractional_scale_v1 *f, uint32_t scale) {
  (void)f;
  struct window *win = data;
  say("%sfractional scale %u", win->tag, scale);
  if ((int)scale == win->preferred_120) return;
  win->preferred_120 = (int)scale;
  if (win->configured) draw(win);
}
static const struct wp_fractional_scale_v1_listener fractional_listener = {.preferred_scale = preferred_scale};

// The buffer's scale: the largest of the outputs the surface is on, as a
// compositor asks a client to draw for the densest of them.
static void update_scale(struct window *win) {
  int scale = 1;
  if (win->viewport) return;  // the fractional scale rules
  if (app.fixed_scale) {
    scale = app.fixed_scale;
  } else {
    for (int i = 0; i < MAX_OUTPUTS; i++)
      if (app.outputs[i].wl && (win->entered & 1u << i) && app.outputs[i].scale > scale)
        scale = app.outputs[i].scale;
  }
  if (scale == win->buffer_scale) return;
  win->buffer_scale = scale;
  if (win->configured) draw(win);
}

static int find_output(struct wl_output *wl) {
  for (int i = 0; i < MAX_OUTPUTS; i++)
    if (app.outputs[i].wl == wl) return i;
  return -1;
}

static void surface_enter(void *data, struct wl_surface *surface, struct wl_output *wl) {
  (void)surface;
  struct window *win = data;
  int i = find_output(wl);
  if (i < 0) return;
  win->entered |= 1u << i;
  say("%soutput enter %u scale %d", win->tag, app.outputs[i].name, app.outputs[i].scale);
  update_scale(win);
}
static void surface_leave(void *data, struct wl_surface *surface, struct wl_output *wl) {
  (void)surface;
  struct window *win = data;
  int i = find_output(wl);
  if (i < 0) return;
  win->entered &= ~(1u << i);
  say("%soutput leave %u", win->tag, app.outputs[i].name);
  update_scale(win);
}
static const struct wl_surface_listener surface_listener = {.enter = surface_enter, .leave = surface_leave};

// ------------------------------------------------------------------ shell

static void wm_base_ping(void *data, struct xdg_wm_base *base, uint32_t serial) {
  (void)data;
  xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {.ping = wm_base_ping};

static void toplevel_configure(void *data, struct xdg_toplevel *toplevel, int32_t w, int32_t h,
                               struct wl_array *states) {
  (void)toplevel;
  struct window *win = data;
  win->pending_w = w;
  win->pending_h = h;
  win->pending_states[0] = 0;
  uint32_t *st;
  wl_array_for_each(st, states) {
    static const char *names[] = {"", "maximized", "fullscreen", "resizing", "activated",
                                  "tiled-left", "tiled-right", "tiled-top", "tiled-bottom"};
    const char *n = *st < sizeof names / sizeof *names ? names[*st] : "?";
    size_t len = strlen(win->pending_states);
    snprintf(win->pending_states + len, sizeof win->pending_states - len, "%s%s", len ? "," : "", n);
  }
}
static void window_destroy(struct window *win) {
  xdg_toplevel_destroy(win->toplevel);
  xdg_surface_destroy(win->xdg_surface);
  wl_surface_destroy(win->surface);
  win->toplevel = NULL;
}

// The dialog goes alone; the main window takes the program with it.
static void toplevel_close(void *data, struct xdg_toplevel *toplevel) {
  (void)toplevel;
  struct window *win = data;
  say("%sclose", win->tag);
  if (win == &app.dialog) window_destroy(win);
  else app.closed = true;
}
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

static void window_open(struct window *win, const char *title, struct window *parent);

static void xdg_surface_configure(void *data, struct xdg_surface *surface, uint32_t serial) {
  struct window *win = data;
  xdg_surface_ack_configure(surface, serial);
  say("%sconfigure %d %d %s", win->tag, win->pending_w, win->pending_h,
      win->pending_states[0] ? win->pending_states : "-");
  bool resized = false;
  // A window of fixed size keeps it, as the protocol lets a client do
  // unless it is maximized or fullscreen; a resizable one takes the size
  // it is given, where it is given one.
  if (app.resizable && win->pending_w > 0 && win->pending_h > 0 &&
      (win->pending_w != win->width || win->pending_h != win->height)) {
    win->width = win->pending_w;
    win->height = win->pending_h;
    resized = true;
  }
  if (!win->configured || resized) {
    win->configured = true;
    draw(win);
  } else {
    wl_surface_commit(win->surface);
  }
}

static void open_dialog(void) {
  char title[256];
  snprintf(title, sizeof title, "%s dialog", app.title);
  app.dialog.width = app.dialog_w;
  app.dialog.height = app.dialog_h;
  window_open(&app.dialog, title, &app.main);
}
static const struct xdg_surface_listener xdg_surface_listener = {.configure = xdg_surface_configure};

static void decoration_configure(void *data, struct zxdg_toplevel_decoration_v1 *d, uint32_t mode) {
  (void)d;
  struct window *win = data;
  say("%sdecoration %s", win->tag, mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE ? "server" : "client");
}
static const struct zxdg_toplevel_decoration_v1_listener decoration_listener = {.configure =
                                                                                   decoration_configure};

static void window_open(struct window *win, const char *title, struct window *parent) {
  win->surface = wl_compositor_create_surface(app.compositor);
  wl_surface_add_listener(win->surface, &surface_listener, win);
  win->xdg_surface = xdg_wm_base_get_xdg_surface(app.wm_base, win->surface);
  xdg_surface_add_listener(win->xdg_surface, &xdg_surface_listener, win);
  win->toplevel = xdg_surface_get_toplevel(win->xdg_surface);
  xdg_toplevel_add_listener(win->toplevel, &toplevel_listener, win);
  if (parent) xdg_toplevel_set_parent(win->toplevel, parent->toplevel);
  xdg_toplevel_set_app_id(win->toplevel, app.app_id);
  xdg_toplevel_set_title(win->toplevel, title);
  if (app.fixed_scale) win->buffer_scale = app.fixed_scale;
  if (app.fractional && win == &app.main) {
    win->preferred_120 = 120;
    win->viewport = wp_viewporter_get_viewport(app.viewporter, win->surface);
    struct wp_fractional_scale_v1 *f =
        wp_fractional_scale_manager_v1_get_fractional_scale(app.fractional_manager, win->surface);
    wp_fractional_scale_v1_add_listener(f, &fractional_listener, win);
  }
  // Of fixed size, a compositor that tiles floats it (sway does), as it does
  // the program's own windows.
  if (!app.resizable) {
    xdg_toplevel_set_min_size(win->toplevel, win->width, win->height);
    xdg_toplevel_set_max_size(win->toplevel, win->width, win->height);
  }
  if (app.server_side) {
    struct zxdg_toplevel_decoration_v1 *d =
        zxdg_decoration_manager_v1_get_toplevel_decoration(app.decoration_manager, win->toplevel);
    zxdg_toplevel_decoration_v1_add_listener(d, &decoration_listener, win);
    zxdg_toplevel_decoration_v1_set_mode(d, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
  wl_surface_commit(win->surface);
}

// ------------------------------------------------------------------ input

// A surface gone (the dialog, closed) may still be named by an event.
static const char *tag_of(struct wl_surface *s) {
  return s && s == app.dialog.surface && app.dialog.toplevel ? app.dialog.tag : app.main.tag;
}

static const char *button_name(uint32_t b) {
  static char buf[16];
  switch (b) {
    case BTN_LEFT: return "left";
    case BTN_RIGHT: return "right";
    case BTN_MIDDLE: return "middle";
    default: snprintf(buf, sizeof buf, "0x%x", b); return buf;
  }
}

static void pointer_enter(void *data, struct wl_pointer *p, uint32_t serial, struct wl_surface *s,
                          wl_fixed_t x, wl_fixed_t y) {
  (void)data, (void)p, (void)serial;
  char a[32], b[32];
  app.px = wl_fixed_to_double(x);
  app.py = wl_fixed_to_double(y);
  app.pointer_tag = tag_of(s);
  say("%spointer enter %s %s", app.pointer_tag, coord(app.px, a, sizeof a), coord(app.py, b, sizeof b));
}
static void pointer_leave(void *data, struct wl_pointer *p, uint32_t serial, struct wl_surface *s) {
  (void)data, (void)p, (void)serial;
  say("%spointer leave", tag_of(s));
}
static void pointer_motion(void *data, struct wl_pointer *p, uint32_t time, wl_fixed_t x, wl_fixed_t y) {
  (void)data, (void)p, (void)time;
  char a[32], b[32];
  app.px = wl_fixed_to_double(x);
  app.py = wl_fixed_to_double(y);
  say("%spointer motion %s %s", app.pointer_tag, coord(app.px, a, sizeof a), coord(app.py, b, sizeof b));
}
static void pointer_button(void *data, struct wl_pointer *p, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state) {
  (void)data, (void)p, (void)serial, (void)time;
  char a[32], b[32];
  say("%spointer button %s %s %s %s", app.pointer_tag, button_name(button),
      state == WL_POINTER_BUTTON_STATE_PRESSED ? "pressed" : "released",
      coord(app.px, a, sizeof a), coord(app.py, b, sizeof b));
}
static void pointer_axis(void *data, struct wl_pointer *p, uint32_t time, uint32_t axis, wl_fixed_t v) {
  (void)data, (void)p, (void)time;
  char a[32];
  say("%spointer axis %s %s", app.pointer_tag, axis == WL_POINTER_AXIS_VERTICAL_SCROLL ? "vertical" : "horizontal",
      coord(wl_fixed_to_double(v), a, sizeof a));
}
static void pointer_frame(void *data, struct wl_pointer *p) { (void)data, (void)p; }
static void pointer_axis_source(void *data, struct wl_pointer *p, uint32_t source) {
  (void)data, (void)p, (void)source;
}
static void pointer_axis_stop(void *data, struct wl_pointer *p, uint32_t time, uint32_t axis) {
  (void)data, (void)p, (void)time, (void)axis;
}
static void pointer_axis_discrete(void *data, struct wl_pointer *p, uint32_t axis, int32_t discrete) {
  (void)data, (void)p, (void)axis, (void)discrete;
}
static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
    .frame = pointer_frame,
    .axis_source = pointer_axis_source,
    .axis_stop = pointer_axis_stop,
    .axis_discrete = pointer_axis_discrete,
};

static void keyboard_keymap(void *data, struct wl_keyboard *k, uint32_t format, int32_t fd, uint32_t size) {
  (void)data, (void)k;
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
    close(fd);
    say("keyboard keymap none");
    return;
  }
  char *text = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) {
    say("keyboard keymap unreadable");
    return;
  }
  struct xkb_keymap *keymap =
      xkb_keymap_new_from_string(app.xkb, text, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (!keymap) {
    say("keyboard keymap invalid");
    return;
  }
  xkb_state_unref(app.xkb_state);
  xkb_keymap_unref(app.keymap);
  app.keymap = keymap;
  app.xkb_state = xkb_state_new(keymap);
  app.mods[0] = 0;
  say("keyboard keymap");
}
static void keyboard_enter(void *data, struct wl_keyboard *k, uint32_t serial, struct wl_surface *s,
                           struct wl_array *keys) {
  (void)data, (void)k, (void)serial;
  say("%skeyboard enter %zu", tag_of(s), keys->size / sizeof(uint32_t));
}
static void keyboard_leave(void *data, struct wl_keyboard *k, uint32_t serial, struct wl_surface *s) {
  (void)data, (void)k, (void)serial;
  say("%skeyboard leave", tag_of(s));
}
static void keyboard_key(void *data, struct wl_keyboard *k, uint32_t serial, uint32_t time, uint32_t key,
                         uint32_t state) {
  (void)data, (void)k, (void)serial, (void)time;
  const char *what = state == WL_KEYBOARD_KEY_STATE_PRESSED ? "pressed" : "released";
  if (!app.xkb_state) {
    say("key code-%u %s", key, what);
    return;
  }
  char name[64];
  xkb_keysym_t sym = xkb_state_key_get_one_sym(app.xkb_state, key + 8);
  if (xkb_keysym_get_name(sym, name, sizeof name) < 0) snprintf(name, sizeof name, "0x%x", sym);
  say("key %s %s", name, what);
  if (sym == XKB_KEY_d && state == WL_KEYBOARD_KEY_STATE_PRESSED && app.dialog_w && !app.dialog.surface)
    open_dialog();
}
static void keyboard_modifiers(void *data, struct wl_keyboard *k, uint32_t serial, uint32_t depressed,
                               uint32_t latched, uint32_t locked, uint32_t group) {
  (void)data, (void)k, (void)serial;
  if (!app.xkb_state) return;
  xkb_state_update_mask(app.xkb_state, depressed, latched, locked, 0, 0, group);
  static const struct { const char *xkb, *name; } mods[] = {
      {XKB_MOD_NAME_SHIFT, "shift"}, {XKB_MOD_NAME_CTRL, "ctrl"}, {XKB_MOD_NAME_ALT, "alt"},
      {XKB_MOD_NAME_LOGO, "logo"},   {XKB_MOD_NAME_CAPS, "caps"}, {XKB_MOD_NAME_NUM, "num"},
  };
  char now[64] = "";
  for (size_t i = 0; i < sizeof mods / sizeof *mods; i++)
    if (xkb_state_mod_name_is_active(app.xkb_state, mods[i].xkb, XKB_STATE_MODS_EFFECTIVE) > 0) {
      size_t len = strlen(now);
      snprintf(now + len, sizeof now - len, "%s%s", len ? "+" : "", mods[i].name);
    }
  if (!now[0]) strcpy(now, "none");
  // Only changes: a compositor repeats the modifiers on every enter.
  if (strcmp(now, app.mods) == 0) return;
  strcpy(app.mods, now);
  say("modifiers %s", now);
}
static void keyboard_repeat(void *data, struct wl_keyboard *k, int32_t rate, int32_t delay) {
  (void)data, (void)k, (void)rate, (void)delay;
}
static const struct wl_keyboard_listener keyboard_listener = {
    .keymap = keyboard_keymap,
    .enter = keyboard_enter,
    .leave = keyboard_leave,
    .key = keyboard_key,
    .modifiers = keyboard_modifiers,
    .repeat_info = keyboard_repeat,
};

// A seat's devices come and go: each wtype call is a keyboard of its own.
static void seat_capabilities(void *data, struct wl_seat *seat, uint32_t caps) {
  (void)data;
  bool has_pointer = caps & WL_SEAT_CAPABILITY_POINTER, has_keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
  if (has_pointer && !app.pointer) {
    app.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(app.pointer, &pointer_listener, NULL);
    say("seat pointer on");
  } else if (!has_pointer && app.pointer) {
    wl_pointer_release(app.pointer);
    app.pointer = NULL;
    say("seat pointer off");
  }
  if (has_keyboard && !app.keyboard) {
    app.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(app.keyboard, &keyboard_listener, NULL);
    say("seat keyboard on");
  } else if (!has_keyboard && app.keyboard) {
    wl_keyboard_release(app.keyboard);
    app.keyboard = NULL;
    say("seat keyboard off");
  }
}
static void seat_name(void *data, struct wl_seat *seat, const char *name) { (void)data, (void)seat, (void)name; }
static const struct wl_seat_listener seat_listener = {.capabilities = seat_capabilities, .name = seat_name};

// ---------------------------------------------------------------- outputs

static void output_geometry(void *data, struct wl_output *o, int32_t x, int32_t y, int32_t pw, int32_t ph,
                            int32_t subpixel, const char *make, const char *model, int32_t transform) {
  (void)data, (void)o, (void)x, (void)y, (void)pw, (void)ph, (void)subpixel, (void)make, (void)model,
      (void)transform;
}
static void output_mode(void *data, struct wl_output *o, uint32_t flags, int32_t w, int32_t h, int32_t r) {
  (void)data, (void)o, (void)flags, (void)w, (void)h, (void)r;
}
static void output_done(void *data, struct wl_output *o) {
  (void)data, (void)o;
  if (app.main.toplevel) update_scale(&app.main);
  if (app.dialog.toplevel) update_scale(&app.dialog);
}
static void output_scale(void *data, struct wl_output *o, int32_t factor) {
  (void)o;
  struct output *out = data;
  out->scale = factor;
}
static const struct wl_output_listener output_listener = {
    .geometry = output_geometry, .mode = output_mode, .done = output_done, .scale = output_scale};

// ---------------------------------------------------------------- globals

static bool list_globals, want_token;

static void registry_global(void *data, struct wl_registry *r, uint32_t name, const char *iface,
                            uint32_t version) {
  (void)data;
  if (list_globals) {
    say("global %s %u", iface, version);
    return;
  }
  if (strcmp(iface, wl_compositor_interface.name) == 0) {
    app.compositor = wl_registry_bind(r, name, &wl_compositor_interface, version < 4 ? version : 4);
  } else if (strcmp(iface, wl_shm_interface.name) == 0) {
    app.shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
  } else if (strcmp(iface, xdg_wm_base_interface.name) == 0) {
    app.wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
    xdg_wm_base_add_listener(app.wm_base, &wm_base_listener, NULL);
  } else if (strcmp(iface, zxdg_decoration_manager_v1_interface.name) == 0) {
    app.decoration_manager = wl_registry_bind(r, name, &zxdg_decoration_manager_v1_interface, 1);
  } else if (strcmp(iface, wp_viewporter_interface.name) == 0) {
    app.viewporter = wl_registry_bind(r, name, &wp_viewporter_interface, 1);
  } else if (strcmp(iface, wp_fractional_scale_manager_v1_interface.name) == 0) {
    app.fractional_manager = wl_registry_bind(r, name, &wp_fractional_scale_manager_v1_interface, 1);
  } else if (strcmp(iface, xdg_activation_v1_interface.name) == 0) {
    app.activation = wl_registry_bind(r, name, &xdg_activation_v1_interface, 1);
  } else if (strcmp(iface, wl_seat_interface.name) == 0 && !app.seat) {
    // Version 5: wl_pointer and wl_keyboard release.
    app.seat = wl_registry_bind(r, name, &wl_seat_interface, version < 5 ? version : 5);
    wl_seat_add_listener(app.seat, &seat_listener, NULL);
  } else if (strcmp(iface, wl_output_interface.name) == 0) {
    for (int i = 0; i < MAX_OUTPUTS; i++)
      if (!app.outputs[i].wl) {
        app.outputs[i] = (struct output){.name = name, .scale = 1};
        app.outputs[i].wl = wl_registry_bind(r, name, &wl_output_interface, version < 3 ? version : 3);
        wl_output_add_listener(app.outputs[i].wl, &output_listener, &app.outputs[i]);
        break;
      }
  }
}
static void registry_global_remove(void *data, struct wl_registry *r, uint32_t name) {
  (void)data, (void)r;
  for (int i = 0; i < MAX_OUTPUTS; i++)
    if (app.outputs[i].wl && app.outputs[i].name == name) {
      if (wl_output_get_version(app.outputs[i].wl) >= 3) wl_output_release(app.outputs[i].wl);
      else wl_output_destroy(app.outputs[i].wl);
      app.outputs[i] = (struct output){0};
      app.main.entered &= ~(1u << i);
      app.dialog.entered &= ~(1u << i);
      if (app.main.toplevel) update_scale(&app.main);
      if (app.dialog.toplevel) update_scale(&app.dialog);
    }
}
static const struct wl_registry_listener registry_listener = {.global = registry_global,
                                                              .global_remove = registry_global_remove};

// ------------------------------------------------------------------- main

static bool parse_colour(const char *s, uint32_t *out) {
  char *end;
  if (strlen(s) != 6) return false;
  unsigned long v = strtoul(s, &end, 16);
  if (*end) return false;
  *out = (uint32_t)v;
  return true;
}

static void token_done(void *data, struct xdg_activation_token_v1 *t, const char *token) {
  (void)t;
  say("token %s", token);
  *(bool *)data = true;
}
static const struct xdg_activation_token_v1_listener token_listener = {.done = token_done};

// A token asked for with no seat, serial or surface: one the compositor
// gives any client (wlroots does), for the app_id given.
static int activation_token(void) {
  if (!app.activation) {
    fprintf(stderr, "wl-probe: the compositor offers no activation (xdg_activation_v1)\n");
    return 1;
  }
  bool done = false;
  struct xdg_activation_token_v1 *t = xdg_activation_v1_get_activation_token(app.activation);
  xdg_activation_token_v1_add_listener(t, &token_listener, &done);
  if (strcmp(app.app_id, "wl-probe") != 0) xdg_activation_token_v1_set_app_id(t, app.app_id);
  xdg_activation_token_v1_commit(t);
  while (!done && wl_display_dispatch(app.display) >= 0) {
  }
  return done ? 0 : 1;
}

static void usage(void) {
  fprintf(stderr,
          "usage: wl-probe [--app-id ID] [--title TEXT] [--size WxH] [--colour RRGGBB]\n"
          "                [--frame RRGGBB] [--resizable] [--scale N] [--ssd] [--dialog WxH]\n"
          "                [--fractional]\n"
          "       wl-probe --globals\n"
          "       wl-probe [--app-id ID] --activation-token\n");
  exit(2);
}

int main(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    const char *a = argv[i], *v = i + 1 < argc ? argv[i + 1] : NULL;
    if (strcmp(a, "--globals") == 0) {
      list_globals = true;
    } else if (strcmp(a, "--activation-token") == 0) {
      want_token = true;
    } else if (strcmp(a, "--resizable") == 0) {
      app.resizable = true;
    } else if (strcmp(a, "--ssd") == 0) {
      app.server_side = true;
    } else if (strcmp(a, "--fractional") == 0) {
      app.fractional = true;
    } else if (!v) {
      usage();
    } else if (strcmp(a, "--app-id") == 0) {
      app.app_id = v, i++;
    } else if (strcmp(a, "--title") == 0) {
      app.title = v, i++;
    } else if (strcmp(a, "--size") == 0) {
      if (sscanf(v, "%dx%d", &app.main.width, &app.main.height) != 2 || app.main.width < 1 ||
          app.main.height < 1)
        usage();
      i++;
    } else if (strcmp(a, "--dialog") == 0) {
      if (sscanf(v, "%dx%d", &app.dialog_w, &app.dialog_h) != 2 || app.dialog_w < 1 || app.dialog_h < 1) usage();
      i++;
    } else if (strcmp(a, "--colour") == 0) {
      if (!parse_colour(v, &app.colour)) usage();
      i++;
    } else if (strcmp(a, "--frame") == 0) {
      if (!parse_colour(v, &app.frame)) usage();
      i++;
    } else if (strcmp(a, "--scale") == 0) {
      app.fixed_scale = atoi(v), i++;
      if (app.fixed_scale < 1) usage();
    } else {
      usage();
    }
  }

  app.display = wl_display_connect(NULL);
  if (!app.display) {
    fprintf(stderr, "wl-probe: cannot connect to the compositor (WAYLAND_DISPLAY=%s): %s\n",
            getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "", strerror(errno));
    return 1;
  }
  app.registry = wl_display_get_registry(app.display);
  wl_registry_add_listener(app.registry, &registry_listener, NULL);
  if (wl_display_roundtrip(app.display) < 0) return 1;
  if (list_globals) return 0;
  if (want_token) return activation_token();
  if (!app.compositor || !app.shm || !app.wm_base) {
    fprintf(stderr, "wl-probe: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }
  if (app.server_side && !app.decoration_manager) {
    fprintf(stderr, "wl-probe: the compositor offers no decorations (zxdg_decoration_manager_v1)\n");
    return 1;
  }
  if (app.fractional && (!app.viewporter || !app.fractional_manager)) {
    fprintf(stderr, "wl-probe: the compositor offers no fractional scale (wp_fractional_scale_manager_v1 "
                    "and wp_viewporter)\n");
    return 1;
  }
  app.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  window_open(&app.main, app.title, NULL);

  while (!app.closed && wl_display_dispatch(app.display) >= 0) {
  }
  if (!app.closed) {
    int err = wl_display_get_error(app.display);
    fprintf(stderr, "wl-probe: connection lost: %s\n", strerror(err ? err : EPIPE));
    return 1;
  }
  wl_display_disconnect(app.display);
  return 0;
}
