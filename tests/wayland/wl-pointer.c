// wl-pointer: a pointer for a compositor without input devices, through the
// wlroots virtual-pointer protocol. Positions are absolute, in the
// compositor's logical coordinates over an extent of WxH (the output
// layout's size), so that a position lands on one exact logical pixel.
//
//   wl-pointer --extent WxH COMMAND...   runs the commands, then exits
//   wl-pointer --extent WxH              says "ready" once its device is
//                                        there, then reads commands from
//                                        stdin, one a line, and answers each
//                                        with a line: "ok", or "error WHY"
// Commands: move X Y | down [BUTTON] | up [BUTTON] | click [BUTTON] |
// scroll DY; BUTTON is left (the default), right or middle.
//
// Read from stdin, one device serves a whole test, as a mouse stays plugged
// in: a device per command would take the seat's pointer away and give it
// back between a move and a click.
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct wl_display *display;
static struct wl_seat *seat;
static struct zwlr_virtual_pointer_manager_v1 *manager;
static struct zwlr_virtual_pointer_v1 *pointer;
static uint32_t extent_w, extent_h;

static void registry_global(void *data, struct wl_registry *r, uint32_t name, const char *iface,
                            uint32_t version) {
  (void)data, (void)version;
  if (strcmp(iface, wl_seat_interface.name) == 0 && !seat)
    seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
  else if (strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
    manager = wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}
static void registry_global_remove(void *data, struct wl_registry *r, uint32_t name) {
  (void)data, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {.global = registry_global,
                                                              .global_remove = registry_global_remove};

static uint32_t now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

static bool button_code(const char *name, uint32_t *code) {
  if (!name || strcmp(name, "left") == 0) *code = BTN_LEFT;
  else if (strcmp(name, "right") == 0) *code = BTN_RIGHT;
  else if (strcmp(name, "middle") == 0) *code = BTN_MIDDLE;
  else return false;
  return true;
}

static void button(uint32_t code, enum wl_pointer_button_state state) {
  zwlr_virtual_pointer_v1_button(pointer, now_ms(), code, state);
  zwlr_virtual_pointer_v1_frame(pointer);
}

// One command; NULL when done, else why not. Returns once the compositor
// has handled it (a round trip), so that the next command, or a test's next
// look at the screen, comes after it.
static const char *run(int argc, char **argv) {
  uint32_t code;
  if (argc == 0) return "no command";
  const char *cmd = argv[0];
  if (strcmp(cmd, "move") == 0) {
    char *end1, *end2;
    if (argc != 3) return "move takes X Y";
    long x = strtol(argv[1], &end1, 10), y = strtol(argv[2], &end2, 10);
    if (*end1 || *end2 || x < 0 || y < 0 || x >= extent_w || y >= extent_h) return "position outside the extent";
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)x, (uint32_t)y, extent_w, extent_h);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (strcmp(cmd, "down") == 0 || strcmp(cmd, "up") == 0 || strcmp(cmd, "click") == 0) {
    if (argc > 2 || !button_code(argc == 2 ? argv[1] : NULL, &code)) return "BUTTON is left, right or middle";
    if (cmd[0] != 'u') button(code, WL_POINTER_BUTTON_STATE_PRESSED);
    // A press and its release in one go would reach a client in one read:
    // apart, as a hand gives them.
    if (cmd[0] == 'c' && wl_display_roundtrip(display) < 0) return "connection lost";
    if (cmd[0] != 'd') button(code, WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (strcmp(cmd, "scroll") == 0) {
    char *end;
    if (argc != 2) return "scroll takes DY";
    long dy = strtol(argv[1], &end, 10);
    if (*end) return "scroll takes DY";
    zwlr_virtual_pointer_v1_axis_source(pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(pointer, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          wl_fixed_from_int(15 * (int)dy), (int)dy);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else {
    return "unknown command";
  }
  return wl_display_roundtrip(display) < 0 ? "connection lost" : NULL;
}

int main(int argc, char **argv) {
  int first = 1;
  if (argc >= 3 && strcmp(argv[1], "--extent") == 0 && sscanf(argv[2], "%ux%u", &extent_w, &extent_h) == 2 &&
      extent_w > 0 && extent_h > 0) {
    first = 3;
  } else {
    fprintf(stderr, "usage: wl-pointer --extent WxH [COMMAND...]\n");
    return 2;
  }
  display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "wl-pointer: cannot connect to the compositor\n");
    return 1;
  }
  struct wl_registry *registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!manager || !seat) {
    fprintf(stderr, "wl-pointer: the compositor has no virtual pointer (zwlr_virtual_pointer_manager_v1)\n");
    return 1;
  }
  pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  if (wl_display_roundtrip(display) < 0) return 1;

  if (argc > first) {
    // Commands on the line: each word that names a command starts one.
    int i = first;
    while (i < argc) {
      int j = i + 1;
      while (j < argc && strcmp(argv[j], "move") && strcmp(argv[j], "down") && strcmp(argv[j], "up") &&
             strcmp(argv[j], "click") && strcmp(argv[j], "scroll"))
        j++;
      const char *err = run(j - i, argv + i);
      if (err) {
        fprintf(stderr, "wl-pointer %s: %s\n", argv[i], err);
        return 1;
      }
      i = j;
    }
    return 0;
  }

  char line[256];
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");
  while (fgets(line, sizeof line, stdin)) {
    char *words[8];
    int n = 0;
    for (char *w = strtok(line, " \t\n"); w && n < 8; w = strtok(NULL, " \t\n")) words[n++] = w;
    if (n == 0) continue;
    const char *err = run(n, words);
    if (err) printf("error %s\n", err);
    else printf("ok\n");
    if (err && strcmp(err, "connection lost") == 0) return 1;
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  return 0;
}
