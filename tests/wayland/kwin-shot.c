// kwin-shot: a screenshot from KWin through org.kde.KWin.ScreenShot2 on the
// session bus, written as a PAM image (RGB_ALPHA, straight alpha) that
// ImageMagick reads.
//
//   kwin-shot [--window UUID] [--cursor] OUT.pam
//
// Without --window: the whole workspace, in device pixels (at scale 1.5 an
// output of 1280x1024 logical pixels gives 1920x1536). With --window: that
// window (its internalId, as KWin's scripting tells it), without its
// decoration and shadow, in device pixels too.
//
// KWin serves ScreenShot2 only to a program whose executable a desktop file
// names in Exec, with the interface in X-KDE-DBUS-Restricted-Interfaces: it
// matches the canonical path of the caller's /proc/PID/exe against the
// canonical path of Exec's first word. A compiled helper has a path of its
// own; python3 would be matched by the system's python3.11.desktop first.
//
// KWin answers the call before it writes the pixels into the pipe: the
// answer gives their format and size, the end of the pipe the end of them.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

// QImage::Format values KWin may send, and where each byte of a pixel is.
struct layout {
  uint32_t format;
  int bytes, r, g, b, a;  // a < 0: opaque
  bool premultiplied;
};
static const struct layout layouts[] = {
    // 32-bit ARGB words, little-endian in memory: B G R A.
    {4, 4, 2, 1, 0, -1, false},   // RGB32
    {5, 4, 2, 1, 0, 3, false},    // ARGB32
    {6, 4, 2, 1, 0, 3, true},     // ARGB32_Premultiplied
    {13, 3, 0, 1, 2, -1, false},  // RGB888
    {16, 4, 0, 1, 2, -1, false},  // RGBX8888
    {17, 4, 0, 1, 2, 3, false},   // RGBA8888
    {18, 4, 0, 1, 2, 3, true},    // RGBA8888_Premultiplied
    {29, 3, 2, 1, 0, -1, false},  // BGR888
};

static int fail(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
static int fail(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  fputs("kwin-shot: ", stderr);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
  fputc('\n', stderr);
  return 1;
}

static bool lookup_u32(GVariant *results, const char *key, uint32_t *out) {
  GVariant *v = g_variant_lookup_value(results, key, NULL);
  if (!v) return false;
  bool ok = true;
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) *out = g_variant_get_uint32(v);
  else if (g_variant_is_of_type(v, G_VARIANT_TYPE_INT32)) *out = (uint32_t)g_variant_get_int32(v);
  else ok = false;
  g_variant_unref(v);
  return ok;
}

int main(int argc, char **argv) {
  const char *window = NULL, *out = NULL;
  bool cursor = false;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--window") == 0 && i + 1 < argc) window = argv[++i];
    else if (strcmp(argv[i], "--cursor") == 0) cursor = true;
    else if (!out && argv[i][0] != '-') out = argv[i];
    else out = NULL, i = argc;
  }
  if (!out) {
    fprintf(stderr, "usage: kwin-shot [--window UUID] [--cursor] OUT.pam\n");
    return 2;
  }

  GError *error = NULL;
  GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (!bus) return fail("no session bus: %s", error->message);

  int pipefd[2];
  if (pipe2(pipefd, O_CLOEXEC) < 0) return fail("pipe: %s", strerror(errno));
  GUnixFDList *fds = g_unix_fd_list_new();
  int index = g_unix_fd_list_append(fds, pipefd[1], &error);
  close(pipefd[1]);  // the list holds a copy of its own, dropped with it
  if (index < 0) return fail("fd list: %s", error->message);

  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(cursor));
  g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(true));
  if (window) {
    g_variant_builder_add(&options, "{sv}", "include-decoration", g_variant_new_boolean(false));
    g_variant_builder_add(&options, "{sv}", "include-shadow", g_variant_new_boolean(false));
  }
  GVariant *params = window ? g_variant_new("(sa{sv}h)", window, &options, index)
                            : g_variant_new("(a{sv}h)", &options, index);
  GVariant *reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
      window ? "CaptureWindow" : "CaptureWorkspace", params, G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE,
      10000, fds, NULL, NULL, &error);
  g_object_unref(fds);
  if (!reply) return fail("%s", error->message);

  GVariant *results = g_variant_get_child_value(reply, 0);
  uint32_t width = 0, height = 0, stride = 0, format = 0;
  const char *type = NULL;
  g_variant_lookup(results, "type", "&s", &type);
  if (!type || strcmp(type, "raw") != 0) return fail("KWin sent a picture of type %s, not raw", type ? type : "(none)");
  if (!lookup_u32(results, "width", &width) || !lookup_u32(results, "height", &height) ||
      !lookup_u32(results, "stride", &stride) || !lookup_u32(results, "format", &format))
    return fail("KWin's answer lacks the width, height, stride or format: %s", g_variant_print(results, true));
  const struct layout *lay = NULL;
  for (size_t i = 0; i < sizeof layouts / sizeof *layouts; i++)
    if (layouts[i].format == format) lay = &layouts[i];
  if (!lay) return fail("pixel format %u (a QImage::Format) is not one this tool reads", format);
  if (width == 0 || height == 0 || stride < width * (uint32_t)lay->bytes)
    return fail("a picture of %ux%u with %u bytes a row makes no sense", width, height, stride);

  size_t size = (size_t)stride * height, got = 0;
  unsigned char *px = malloc(size);
  if (!px) return fail("no memory for %zu bytes", size);
  while (got < size) {
    ssize_t n = read(pipefd[0], px + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("reading the pipe: %s", strerror(errno));
    if (n == 0) return fail("the pipe ended after %zu of %zu bytes", got, size);
    got += (size_t)n;
  }
  close(pipefd[0]);

  FILE *f = fopen(out, "wb");
  if (!f) return fail("%s: %s", out, strerror(errno));
  fprintf(f, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", width, height);
  unsigned char *row = malloc((size_t)width * 4);
  for (uint32_t y = 0; y < height; y++) {
    const unsigned char *s = px + (size_t)y * stride;
    for (uint32_t x = 0; x < width; x++, s += lay->bytes) {
      unsigned a = lay->a < 0 ? 255 : s[lay->a];
      unsigned c[3] = {s[lay->r], s[lay->g], s[lay->b]};
      for (int k = 0; k < 3; k++) {
        if (lay->premultiplied && a != 255) c[k] = a ? (c[k] * 255 + a / 2) / a : 0;
        row[x * 4 + k] = (unsigned char)(c[k] > 255 ? 255 : c[k]);
      }
      row[x * 4 + 3] = (unsigned char)a;
    }
    fwrite(row, 4, width, f);
  }
  free(row);
  free(px);
  if (fclose(f) != 0) return fail("%s: %s", out, strerror(errno));
  printf("%u %u\n", width, height);
  return 0;
}
