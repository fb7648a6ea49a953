// xsettings-storm THEME PADDING RATE SECONDS: a settings manager gone wild.
// It owns _XSETTINGS_S0 with a settings list naming Net/ThemeName THEME,
// padded with a string setting of PADDING bytes, then appends nothing to
// the property RATE times a second for SECONDS (each append a
// PropertyNotify to whoever listens), and last rewrites the list as a
// manager would, of a few bytes, with the theme THEME-dark. It prints "ready" once it owns the selection and
// "done" at the end, then stays until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void Card(std::vector<unsigned char>& b, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void Text(std::vector<unsigned char>& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    while (b.size() % 4) b.push_back(0);
}

void StringSetting(std::vector<unsigned char>& b, const std::string& name, const std::string& value) {
    b.push_back(1);  // a string
    b.push_back(0);
    Card(b, static_cast<std::uint32_t>(name.size()), 2);
    Text(b, name);
    Card(b, 1, 4);  // last change
    Card(b, static_cast<std::uint32_t>(value.size()), 4);
    Text(b, value);
}

std::vector<unsigned char> List(const std::string& theme, std::size_t padding, std::uint32_t serial) {
    std::vector<unsigned char> b = {0, 0, 0, 0};  // little-endian
    Card(b, serial, 4);
    Card(b, 2, 4);
    StringSetting(b, "Net/ThemeName", theme);
    StringSetting(b, "Yt/Padding", std::string(padding, 'x'));
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: xsettings-storm THEME PADDING RATE SECONDS\n");
        return 2;
    }
    const std::string theme = argv[1];
    const std::size_t padding = std::strtoul(argv[2], nullptr, 10);
    const double rate = std::atof(argv[3]), seconds = std::atof(argv[4]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(d, "_XSETTINGS_S0", False);
    const Atom settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
    const Atom manager = XInternAtom(d, "MANAGER", False);
    std::vector<unsigned char> list = List(theme, padding, 1);
    XChangeProperty(d, w, settings, settings, 8, PropModeReplace, list.data(), static_cast<int>(list.size()));
    XSetSelectionOwner(d, selection, w, CurrentTime);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = DefaultRootWindow(d);
    e.xclient.message_type = manager;
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = static_cast<long>(selection);
    e.xclient.data.l[2] = static_cast<long>(w);
    XSendEvent(d, DefaultRootWindow(d), False, StructureNotifyMask, &e);
    XSync(d, False);
    std::printf("ready\n");
    std::fflush(stdout);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto step = std::chrono::duration<double>(1.0 / rate);
    for (long n = 0; std::chrono::duration<double>(Clock::now() - start).count() < seconds; ++n) {
        XChangeProperty(d, w, settings, settings, 8, PropModeAppend, nullptr, 0);
        XFlush(d);
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(step * (n + 1)));
    }
    list = List(theme + "-dark", 0, 2);
    XChangeProperty(d, w, settings, settings, 8, PropModeReplace, list.data(), static_cast<int>(list.size()));
    XSync(d, False);
    std::printf("done\n");
    std::fflush(stdout);
    for (;;) pause();
}
