// What the desktop says of its look: the XSETTINGS list as a manager writes
// it, the scheme chosen from it and the portal, and the desktop's look
// followed on a loop, against a fake bus.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopLook.h"
#include "FakeBus.h"
#include "x11/XSettings.h"

using namespace vcl;
using desk::DesktopColorScheme;
using vcl::x11::ParseXSettings;
using vcl::x11::XSetting;

namespace {

// A settings list as a manager writes it, in either byte order.
class List {
public:
    explicit List(bool msb) : msb_(msb) {
        bytes.push_back(msb ? 1 : 0);
        bytes.insert(bytes.end(), 3, 0);
        Card(4, 7);  // serial
        Card(4, 0);  // count, set by Add
    }
    void String(const std::string& name, const std::string& value) {
        Head(XSetting::String, name);
        Card(4, value.size());
        Text(value);
    }
    void Integer(const std::string& name, std::int32_t v) {
        Head(XSetting::Integer, name);
        Card(4, static_cast<std::uint32_t>(v));
    }
    void Color(const std::string& name) {
        Head(XSetting::Color, name);
        for (unsigned c : {0x1111u, 0x2222u, 0x3333u, 0xFFFFu}) Card(2, c);
    }
    std::vector<unsigned char> bytes;

private:
    void Head(XSetting::Type t, const std::string& name) {
        ++count_;
        const std::vector<unsigned char> c = Encode(4, count_);
        std::copy(c.begin(), c.end(), bytes.begin() + 8);
        bytes.push_back(static_cast<unsigned char>(t));
        bytes.push_back(0);
        Card(2, name.size());
        Text(name);
        Card(4, 1);  // last change
    }
    std::vector<unsigned char> Encode(int size, std::uint32_t v) const {
        std::vector<unsigned char> out;
        for (int i = 0; i < size; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * (msb_ ? size - 1 - i : i))));
        return out;
    }
    void Card(int size, std::uint64_t v) {
        const auto c = Encode(size, static_cast<std::uint32_t>(v));
        bytes.insert(bytes.end(), c.begin(), c.end());
    }
    void Text(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        while (bytes.size() % 4) bytes.push_back(0);
    }
    bool msb_;
    std::uint32_t count_ = 0;
};

}  // namespace

TEST(XSettingsList, EveryTypeInEitherByteOrder) {
    for (bool msb : {false, true}) {
        List list(msb);
        list.Integer("Xft/DPI", -98304);
        list.String("Net/ThemeName", "Adwaita-dark");
        list.Color("Gtk/Color");
        list.String("Net/IconThemeName", "");
        const auto parsed = ParseXSettings(list.bytes);
        ASSERT_TRUE(parsed) << msb;
        ASSERT_EQ(parsed->size(), 4u);
        EXPECT_EQ((*parsed)[0].Name, "Xft/DPI");
        EXPECT_EQ((*parsed)[0].IntegerValue, -98304);
        EXPECT_EQ((*parsed)[1].Kind, XSetting::String);
        EXPECT_EQ((*parsed)[1].StringValue, "Adwaita-dark");
        EXPECT_EQ((*parsed)[2].ColorValue[1], 0x2222);
        EXPECT_EQ((*parsed)[3].StringValue, "");
    }
}

// A NUL inside a string or a name ends it, as GTK reads them: the theme
// "Adwaita\0-dark" is Adwaita, and light.
TEST(XSettingsList, StringsEndAtTheirFirstNul) {
    List list(false);
    list.String(std::string("Net/ThemeName\0x", 15), std::string("Adwaita\0-dark", 13));
    const auto parsed = ParseXSettings(list.bytes);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)[0].Name, "Net/ThemeName");
    EXPECT_EQ((*parsed)[0].StringValue, "Adwaita");
    EXPECT_EQ(DesktopColorScheme(std::nullopt, std::nullopt, (*parsed)[0].StringValue), TColorScheme::Light);
}

// Whatever another client wrote: every cut, and lengths and counts past the
// end, give nothing rather than a read beyond the bytes.
TEST(XSettingsList, MalformedListsGiveNothing) {
    List list(false);
    list.String("Net/ThemeName", "HighContrast");
    list.Integer("Gtk/CursorThemeSize", 24);
    for (std::size_t n = 0; n < list.bytes.size(); ++n) {
        const std::vector<unsigned char> cut(list.bytes.begin(), list.bytes.begin() + static_cast<long>(n));
        EXPECT_FALSE(ParseXSettings(cut)) << n;
    }
    auto with = [&](std::size_t at, unsigned char v) {
        std::vector<unsigned char> b = list.bytes;
        b[at] = v;
        return b;
    };
    EXPECT_FALSE(ParseXSettings(with(0, 2)));      // no such byte order
    EXPECT_FALSE(ParseXSettings(with(8, 3)));      // one setting more than there is
    EXPECT_FALSE(ParseXSettings(with(11, 0xFF)));  // a count of billions
    EXPECT_FALSE(ParseXSettings(with(12, 3)));     // no such type
    EXPECT_FALSE(ParseXSettings(with(15, 0xFF)));  // a name longer than the list
    EXPECT_FALSE(ParseXSettings(with(39, 0x80)));  // a string of two gigabytes
    EXPECT_TRUE(ParseXSettings(list.bytes));
}

TEST(DesktopScheme, PortalFirstThenTheThemeName) {
    using S = TColorScheme;
    struct Case { std::optional<unsigned> scheme, contrast; const char* theme; S want; };
    const Case cases[] = {
        {{}, {}, "", S::Light},
        {{}, {}, "Adwaita", S::Light},
        {{}, {}, "Adwaita-dark", S::Dark},
        {{}, {}, "Breeze-Dark", S::Dark},
        {{}, {}, "darkness", S::Light},
        {{}, {}, "HighContrast", S::HighContrast},
        {{}, {}, "HighContrastInverse", S::HighContrastDark},
        {1u, {}, "Adwaita", S::Dark},            // prefer dark
        {2u, {}, "Adwaita-dark", S::Light},      // prefer light wins over the theme
        {0u, {}, "Adwaita-dark", S::Dark},       // no preference: the theme says
        {0u, 0u, "HighContrast", S::HighContrast},
        {1u, 1u, "Adwaita", S::HighContrastDark},  // dark and higher contrast
        {2u, 1u, "Adwaita", S::HighContrast},
        {2u, {}, "HighContrastInverse", S::HighContrast},
        {7u, 9u, "Adwaita", S::Light},            // values no portal sends
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopColorScheme(c.scheme, c.contrast, c.theme), c.want)
            << c.theme << " " << c.scheme.value_or(99) << " " << c.contrast.value_or(99);
}

// ------------------------------------------------- followed on a loop

namespace {

using S = TColorScheme;

// A loop of the test's: it keeps the watches, and a turn runs those whose
// descriptors are ready.
class FakeLoop final : public EventLoop {
public:
    struct Watch {
        int fd;
        unsigned events;
        FdCallback cb;
        void* data;
    };
    std::vector<Watch> watches;

    void WatchFd(int fd, unsigned events, FdCallback cb, void* data) override {
        UnwatchFd(fd);
        watches.push_back({fd, events, cb, data});
    }
    void UnwatchFd(int fd) override {
        std::erase_if(watches, [fd](const Watch& w) { return w.fd == fd; });
    }
    void AddTimeout(double, Callback, void*) override { ADD_FAILURE() << "a time-out"; }
    void RemoveTimeout(Callback, void*) override {}
    void AddCheck(Callback, void*) override { ADD_FAILURE() << "a check"; }
    void RemoveCheck(Callback, void*) override {}

    // Waits up to a second for a watched descriptor, and runs the ready ones.
    void Turn() {
        std::vector<pollfd> fds;
        for (const Watch& w : watches)
            fds.push_back({w.fd, static_cast<short>((w.events & kReadable ? POLLIN : 0) |
                                                    (w.events & kWritable ? POLLOUT : 0)), 0});
        if (poll(fds.data(), fds.size(), 1000) <= 0) return;
        for (const pollfd& p : fds) {
            auto it = std::find_if(watches.begin(), watches.end(), [&](const Watch& w) { return w.fd == p.fd; });
            if (p.revents && it != watches.end()) it->cb(p.fd, it->data);
        }
    }
};

struct Theme final : desk::ThemeSource {
    std::string name;
    std::string ThemeName() const override { return name; }
};

std::string SettingValue(std::uint32_t v) {
    dbus::Writer w;
    w.Variant("u");
    w.U32(v);
    return w.Take();
}

dbus::Message Changed(const char* key, std::uint32_t v) {
    dbus::Writer w;
    w.String("org.freedesktop.appearance");
    w.String(key);
    w.Variant("u");
    w.U32(v);
    return fake::Signal("/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged", "ssv",
                        w.Take());
}

struct Look {
    FakeLoop loop;
    Theme theme;
    std::vector<S> told;
    desk::DesktopLook look{[this](S s) { told.push_back(s); }};
};

}  // namespace

// The scheme known at the start is told at once, then only what changes it.
TEST(DesktopLook, TellsTheSchemeThenEachChangeOfTheTheme) {
    Look l;
    l.theme.name = "Adwaita-dark";
    l.look.Start(l.loop, &l.theme, std::nullopt);
    EXPECT_EQ(l.told, std::vector<S>{S::Dark});
    EXPECT_TRUE(l.loop.watches.empty()) << "no bus, nothing watched";
    l.look.AwaitFirstAnswer();  // nothing asked: nothing to wait for
    l.theme.name = "Breeze-Dark";
    l.look.ThemeChanged();
    EXPECT_EQ(l.told, std::vector<S>{S::Dark}) << "another name, the same scheme";
    l.theme.name = "HighContrast";
    l.look.ThemeChanged();
    EXPECT_EQ(l.told, (std::vector<S>{S::Dark, S::HighContrast}));

    Look none;
    none.look.Start(none.loop, nullptr, std::nullopt);
    EXPECT_EQ(none.told, std::vector<S>{S::Light});
}

// The portal's socket is watched on the loop for as long as it is open;
// its answers and changes are told from there, its word above the theme's.
TEST(DesktopLook, FollowsThePortalOnTheLoop) {
    FakeBus bus;
    ASSERT_TRUE(bus.Listening());
    Look l;
    l.theme.name = "Adwaita";
    l.look.Start(l.loop, &l.theme, bus.Socket());
    ASSERT_TRUE(bus.Accept());
    bus.AuthOk();
    const auto sent = bus.Read(5);
    ASSERT_EQ(sent.size(), 5u);
    ASSERT_EQ(l.loop.watches.size(), 1u);
    EXPECT_EQ(l.loop.watches[0].events & EventLoop::kReadable, EventLoop::kReadable);
    EXPECT_EQ(l.told, std::vector<S>{S::Light});

    bus.Send(fake::Reply(sent[3].serial, "v", SettingValue(1)));  // prefer dark
    bus.Send(fake::Error(sent[4].serial, "org.freedesktop.portal.Error.NotFound"));
    l.loop.Turn();
    EXPECT_EQ(l.told, (std::vector<S>{S::Light, S::Dark}));
    bus.Send(Changed("color-scheme", 1));
    l.loop.Turn();
    EXPECT_EQ(l.told, (std::vector<S>{S::Light, S::Dark})) << "the same again";
    bus.Send(Changed("contrast", 1));
    l.loop.Turn();
    EXPECT_EQ(l.told, (std::vector<S>{S::Light, S::Dark, S::HighContrastDark}));
    l.theme.name = "Adwaita-dark";
    l.look.ThemeChanged();
    EXPECT_EQ(l.told.size(), 3u) << "the portal's preference stands";

    bus.Hangup();
    l.loop.Turn();
    EXPECT_TRUE(l.loop.watches.empty()) << "a closed socket is not watched";
    EXPECT_EQ(l.told.back(), S::HighContrastDark) << "what was known stays";
}

// Before the first painting: answers already there are taken without the
// loop, and a portal that does not answer is not waited for beyond its
// brief time.
TEST(DesktopLook, TheFirstPaintingWaitsBrieflyForThePortal) {
    for (bool answers : {false, true}) {
        FakeBus bus;
        Look l;
        const auto begin = std::chrono::steady_clock::now();
        l.look.Start(l.loop, nullptr, bus.Socket());
        ASSERT_TRUE(bus.Accept());
        bus.AuthOk();
        const auto sent = bus.Read(5);
        ASSERT_EQ(sent.size(), 5u);
        if (answers) {
            bus.Send(fake::Reply(sent[3].serial, "v", SettingValue(1)));
            bus.Send(fake::Reply(sent[4].serial, "v", SettingValue(1)));
            // The brief time counts from the question.
            if (std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(40))
                GTEST_SKIP() << "the answers took longer than the portal is waited for";
        }
        l.look.AwaitFirstAnswer();
        EXPECT_EQ(l.told, answers ? (std::vector<S>{S::Light, S::HighContrastDark}) : std::vector<S>{S::Light})
            << answers;
        EXPECT_EQ(l.loop.watches.size(), 1u) << "still followed on the loop";
    }
}
