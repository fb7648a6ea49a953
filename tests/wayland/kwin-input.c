// kwin-input: a pointer and a keyboard for KWin, through its fake-input
// protocol (org_kde_kwin_fake_input), which KWin offers only to a program
// allowed it (a desktop file's X-KDE-Wayland-Interfaces naming it, for the
// program's executable). Positions are absolute, in KWin's logical
// coordinates; keys are keysym names, turned into the key codes of the
// keymap KWin uses by default (us, pc105).
//
//   kwin-input      reads commands from stdin, one a line, and answers each
//                   with a line: "ok", or "error WHY"
// Commands: move X Y | down [BUTTON] | up [BUTTON] | click [BUTTON] |
// scroll DY | press KEYSYM | release KEYSYM | key KEYSYM | type TEXT;
// BUTTON is left (the default), right or middle. key presses and releases
// one key, with Shift around it where the keysym is on the shifted level;
// type does so for each character of TEXT (the rest of the line).
//
// One device serves a whole test, as a mouse stays plugged in: each bind of
// the protocol is a device of its own, and the seat's pointer would come
// and go with it.
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "fake-input-client-protocol.h"

static struct wl_display *display;
static struct org_kde_kwin_fake_input *fake;
static struct xkb_keymap *keymap;

static void registry_global(void *data, struct wl_registry *r, uint32_t name, const char *iface,
                            uint32_t version) {
  (void)data;
  // Version 4: absolute motion (3) and keys (4).
  if (strcmp(iface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4 && !fake)
    fake = wl_registry_bind(r, name, &org_kde_kwin_fake_input_interface, 4);
}
static void registry_global_remove(void *data, struct wl_registry *r, uint32_t name) {
  (void)data, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {.global = registry_global,
                                                              .global_remove = registry_global_remove};

static bool button_code(const char *name, uint32_t *code) {
  if (!name || strcmp(name, "left") == 0) *code = BTN_LEFT;
  else if (strcmp(name, "right") == 0) *code = BTN_RIGHT;
  else if (strcmp(name, "middle") == 0) *code = BTN_MIDDLE;
  else return false;
  return true;
}

// The evdev code of the key that gives SYM, and whether on the shifted
// level. The lowest code wins: the main block's keys before the keypad's.
struct lookup {
  xkb_keysym_t sym;
  xkb_keycode_t code;
  bool shifted;
};
static void find_key(struct xkb_keymap *km, xkb_keycode_t code, void *data) {
  struct lookup *l = data;
  if (l->code) return;
  for (xkb_level_index_t level = 0; level < 2 && level < xkb_keymap_num_levels_for_key(km, code, 0); level++) {
    const xkb_keysym_t *syms;
    int n = xkb_keymap_key_get_syms_by_level(km, code, 0, level, &syms);
    if (n == 1 && syms[0] == l->sym) {
      l->code = code;
      l->shifted = level == 1;
      return;
    }
  }
}
static bool key_for(xkb_keysym_t sym, uint32_t *code, bool *shifted) {
  struct lookup l = {.sym = sym};
  xkb_keymap_key_for_each(keymap, find_key, &l);
  if (!l.code) return false;
  *code = l.code - 8;  // xkb's codes are evdev's plus 8
  *shifted = l.shifted;
  return true;
}

// A press and its release in one go would reach a client in one read:
// apart, as a hand gives them.
static const char *sync_display(void) { return wl_display_roundtrip(display) < 0 ? "connection lost" : NULL; }

static void key_event(uint32_t code, bool pressed) {
  org_kde_kwin_fake_input_keyboard_key(fake, code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED
                                                           : WL_KEYBOARD_KEY_STATE_RELEASED);
}

static const char *tap(xkb_keysym_t sym) {
  uint32_t code;
  bool shifted;
  const char *err;
  if (!key_for(sym, &code, &shifted)) return "no key gives that keysym";
  if (shifted) key_event(KEY_LEFTSHIFT, true);
  key_event(code, true);
  if ((err = sync_display())) return err;
  key_event(code, false);
  if (shifted) key_event(KEY_LEFTSHIFT, false);
  return NULL;
}

static const char *press_release(const char *name, bool pressed) {
  uint32_t code;
  bool shifted;
  xkb_keysym_t sym = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
  if (sym == XKB_KEY_NoSymbol) return "no such keysym";
  if (!key_for(sym, &code, &shifted)) return "no key gives that keysym";
  key_event(code, pressed);
  return NULL;
}

// One command; NULL when done, else why not. Returns once the compositor
// has handled it (a round trip), so that the next command, or a test's next
// look at the screen, comes after it.
static const char *run(int argc, char **argv, const char *rest) {
  uint32_t code;
  const char *err = NULL;
  if (argc == 0) return "no command";
  const char *cmd = argv[0];
  if (strcmp(cmd, "move") == 0) {
    char *end1, *end2;
    if (argc != 3) return "move takes X Y";
    double x = strtod(argv[1], &end1), y = strtod(argv[2], &end2);
    if (*end1 || *end2 || x < 0 || y < 0) return "move takes X Y, not negative";
    org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x), wl_fixed_from_double(y));
  } else if (strcmp(cmd, "down") == 0 || strcmp(cmd, "up") == 0 || strcmp(cmd, "click") == 0) {
    if (argc > 2 || !button_code(argc == 2 ? argv[1] : NULL, &code)) return "BUTTON is left, right or middle";
    if (cmd[0] != 'u') org_kde_kwin_fake_input_button(fake, code, WL_POINTER_BUTTON_STATE_PRESSED);
    if (cmd[0] == 'c' && (err = sync_display())) return err;
    if (cmd[0] != 'd') org_kde_kwin_fake_input_button(fake, code, WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (strcmp(cmd, "scroll") == 0) {
    char *end;
    if (argc != 2) return "scroll takes DY";
    long dy = strtol(argv[1], &end, 10);
    if (*end) return "scroll takes DY";
    org_kde_kwin_fake_input_axis(fake, WL_POINTER_AXIS_VERTICAL_SCROLL, wl_fixed_from_int(15 * (int)dy));
  } else if (strcmp(cmd, "press") == 0 || strcmp(cmd, "release") == 0) {
    if (argc != 2) return "press and release take a KEYSYM";
    err = press_release(argv[1], cmd[0] == 'p');
  } else if (strcmp(cmd, "key") == 0) {
    if (argc != 2) return "key takes a KEYSYM";
    xkb_keysym_t sym = xkb_keysym_from_name(argv[1], XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol) return "no such keysym";
    err = tap(sym);
  } else if (strcmp(cmd, "type") == 0) {
    if (!rest) return "type takes TEXT";
    for (const char *c = rest; *c && !err; c++) {
      if ((unsigned char)*c >= 0x80) return "type takes ASCII text";
      err = tap(xkb_utf32_to_keysym((unsigned char)*c));
    }
  } else {
    return "unknown command";
  }
  return err ? err : sync_display();
}

int main(int argc, char **argv) {
  (void)argv;
  if (argc != 1) {
    fprintf(stderr, "usage: kwin-input  (commands on stdin)\n");
    return 2;
  }
  display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "kwin-input: cannot connect to the compositor\n");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake) {
    fprintf(stderr, "kwin-input: the compositor offers this program no fake input (org_kde_kwin_fake_input "
                    "version 4)\n");
    return 1;
  }
  // KWin takes no event from a device before this.
  org_kde_kwin_fake_input_authenticate(fake, "yeartally tests", "input for the tests");
  struct xkb_context *ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  struct xkb_rule_names names = {.rules = "evdev", .model = "pc105", .layout = "us"};
  keymap = ctx ? xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
  if (!keymap) {
    fprintf(stderr, "kwin-input: no us keymap from xkbcommon\n");
    return 1;
  }
  if (wl_display_roundtrip(display) < 0) return 1;

  char line[512];
  setvbuf(stdout, NULL, _IOLBF, 0);
  while (fgets(line, sizeof line, stdin)) {
    line[strcspn(line, "\n")] = 0;
    // type's text is the rest of the line, spaces and all.
    char text[sizeof line];
    const char *rest = strncmp(line, "type ", 5) == 0 ? strcpy(text, line + 5) : NULL;
    char *words[8];
    int n = 0;
    for (char *w = strtok(line, " \t"); w && n < 8; w = strtok(NULL, " \t")) words[n++] = w;
    if (n == 0) continue;
    const char *err = run(n, words, rest);
    if (err) printf("error %s\n", err);
    else printf("ok\n");
    if (err && strcmp(err, "connection lost") == 0) return 1;
  }
  wl_display_roundtrip(display);
  return 0;
}
