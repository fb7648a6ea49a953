// The desktop portal's settings: the values as the portal writes them (and
// what else a peer could send), the client against a fake bus, and once
// against a real bus with a stand-in portal it starts on demand.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "FakeBus.h"
#include "PortalSettings.h"
#include "Wire.h"

// The environment handed to posix_spawnp, so the children see the test's variables.
extern char** environ;

namespace desk {
// What a failed check prints.
void PrintTo(const Appearance& a, std::ostream* os) {
    // gtest finds PrintTo through the namespace of Appearance and uses it when an EXPECT_EQ on two
    // Appearances fails.
    auto one = [os](const std::optional<std::uint32_t>& v) {
        if (v) *os << *v;
        else *os << "none";
    };
    *os << "{colorScheme ";
    one(a.colorScheme);
    *os << ", contrast ";
    one(a.contrast);
    *os << "}";
}
}  // namespace desk

namespace {

using desk::Appearance;
using std::nullopt;

// A setting's value as a variant, wrapped `wraps` times more.
void Value(dbus::Writer& w, std::uint32_t v, int wraps) {
    // Zero wraps give a variant "u" holding v, and one wrap gives a variant "v" holding that
    // variant.
    for (int i = 0; i < wraps; ++i) w.Variant("v");
    w.Variant("u");
    w.U32(v);
}

// The body of a Read reply: a single variant.
std::string ReadBody(std::uint32_t v, int wraps, bool little = true) {
    dbus::Writer w(little);
    Value(w, v, wraps);
    return w.Take();
}

// The body of SettingChanged: namespace, key, then the value as a variant.
std::string ChangedBody(std::string_view ns, std::string_view key, std::uint32_t v, int wraps, bool little = true) {
    dbus::Writer w(little);
    w.String(ns);
    w.String(key);
    Value(w, v, wraps);
    return w.Take();
}

// A variant of the given type holding a string. With "s", it is a string where a number is
// expected.
std::string Text(std::string_view type, std::string_view s) {
    dbus::Writer w;
    w.Variant(type);
    w.String(s);
    return w.Take();
}

// Parsed from a buffer of exactly its size, so that a read past it is
// caught by AddressSanitizer.
std::optional<std::uint32_t> Reply(const std::string& body, bool little = true) {
    // The copy sizes the buffer exactly to the body.
    const std::vector<char> exact(body.begin(), body.end());
    return desk::ParseReadReply(std::string_view(exact.data(), exact.size()), little);
}

std::optional<desk::SettingChange> Changed(const std::string& body, bool little = true) {
    const std::vector<char> exact(body.begin(), body.end());
    return desk::ParseSettingChanged(std::string_view(exact.data(), exact.size()), little);
}

TEST(PortalValues, ReadReplies) {
    for (bool little : {true, false}) {
        EXPECT_EQ(Reply(ReadBody(1, 0, little), little), 1u);
        EXPECT_EQ(Reply(ReadBody(0x01020304, 0, little), little), 0x01020304u);
        // Older portals: a variant in the variant.
        EXPECT_EQ(Reply(ReadBody(2, 1, little), little), 2u);
        // Read in the other order, the number is another one: proof the
        // byte order is used at all.
        EXPECT_EQ(Reply(ReadBody(1, 0, little), !little), 0x01000000u);
    }
    struct Case {
        const char* what;
        std::string body;
    };
    // Byte 3 is the padding between the variant's signature "u" and its uint32 at byte 4. Setting
    // it to 1 makes the padding nonzero.
    std::string pad = ReadBody(1, 0);
    pad[3] = 1;
    const Case refused[] = {
        {"empty", ""},
        {"wrapped twice", ReadBody(1, 2)},
        {"a string", Text("s", "prefer-dark")},
        {"a wrapped string", [] {
             dbus::Writer w;
             w.Variant("v");
             w.Variant("s");
             w.String("1");
             return w.Take();
         }()},
        {"an array of uint32", [] {
             dbus::Writer w;
             w.Variant("au");
             w.U32(4);
             w.U32(1);
             return w.Take();
         }()},
        {"two types in the variant", std::string("\2uu\0\0\0\0\0\1\0\0\0", 12)},
        {"padding not zero", pad},
        {"a byte after the value", ReadBody(1, 1) + '\0'},
    };
    for (const Case& c : refused) EXPECT_EQ(Reply(c.body), nullopt) << c.what;
    // Every proper prefix of a well-formed reply, wrapped or not, is refused.
    for (const std::string& whole : {ReadBody(7, 0), ReadBody(7, 1)}) {
        for (std::size_t n = 0; n < whole.size(); ++n) EXPECT_EQ(Reply(whole.substr(0, n)), nullopt) << n << " bytes";
    }
}

TEST(PortalValues, SettingChanged) {
    for (bool little : {true, false}) {
        for (int wraps : {0, 1}) {
            // Each byte order, with zero and one wrap.
            const auto c = Changed(ChangedBody("org.freedesktop.appearance", "contrast", 1, wraps, little), little);
            ASSERT_TRUE(c) << wraps;
            EXPECT_EQ(c->ns, "org.freedesktop.appearance");
            EXPECT_EQ(c->key, "contrast");
            EXPECT_EQ(c->value, 1u);
        }
    }
    const std::string whole = ChangedBody("org.freedesktop.appearance", "color-scheme", 2, 1);
    // Every proper prefix of a well-formed signal body is refused.
    for (std::size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(Changed(whole.substr(0, n))) << n << " bytes";
    std::string absurd = whole;
    absurd[0] = absurd[1] = absurd[2] = absurd[3] = '\xff';  // the namespace's length
    EXPECT_FALSE(Changed(absurd));
    std::string unended = whole;
    // "org.freedesktop.appearance" has 26 characters, so its NUL is at 4 + 26, just after the
    // length.
    unended[4 + 26] = 'x';  // the namespace's NUL
    EXPECT_FALSE(Changed(unended));
    dbus::Writer accent;
    accent.String("org.freedesktop.appearance");
    accent.String("accent-color");
    // Only the signature "(ddd)" is written, with no value, and a value that is not a uint32 is
    // refused.
    accent.Variant("(ddd)");
    EXPECT_FALSE(Changed(accent.Take()));
}

// ------------------------------------------------------------ on a fake bus

struct Portal {
    // A PortalSettings on its own fake bus, with the serials of the color-scheme and contrast
    // Reads.
    FakeBus bus;
    desk::PortalSettings settings;
    std::uint32_t scheme = 0, contrast = 0;  // serials of the two Reads

    void Start() {
        ASSERT_TRUE(settings.Start(bus.Socket()));
        ASSERT_TRUE(bus.Accept());
        // After AuthOk, the five queued messages can be read off the bus.
        bus.AuthOk();
        const auto sent = bus.Read(5);
        ASSERT_EQ(sent.size(), 5u);
        // The Reads are the fourth and fifth messages, color-scheme before contrast.
        scheme = sent[3].serial;
        contrast = sent[4].serial;
    }
};

TEST(PortalSettings, AsksAndMayStartThePortal) {
    Portal p;
    ASSERT_TRUE(p.settings.Start(p.bus.Socket()));
    EXPECT_TRUE(p.settings.Open());
    // Answered stays false until both Reads are answered, whether by a value or an error.
    EXPECT_FALSE(p.settings.Answered());
    ASSERT_TRUE(p.bus.Accept());
    const auto sent = p.bus.Read(5);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].member, "Hello");
    EXPECT_EQ(sent[1].member, "AddMatch");
    EXPECT_EQ(sent[1].flags, dbus::kNoReplyExpected);
    EXPECT_EQ(fake::Strings(sent[1]), std::vector<std::string>{
        "type='signal',sender='org.freedesktop.portal.Desktop',interface='org.freedesktop.portal.Settings',"
        "member='SettingChanged',path='/org/freedesktop/portal/desktop',arg0='org.freedesktop.appearance'"});
    EXPECT_EQ(fake::Strings(sent[2]), std::vector<std::string>{
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
        "arg0='org.freedesktop.portal.Desktop'"});
    const char* keys[] = {"color-scheme", "contrast"};
    for (int i : {3, 4}) {
        EXPECT_EQ(sent[i].destination, "org.freedesktop.portal.Desktop");
        EXPECT_EQ(sent[i].path, "/org/freedesktop/portal/desktop");
        EXPECT_EQ(sent[i].interface, "org.freedesktop.portal.Settings");
        EXPECT_EQ(sent[i].member, "Read");
        // Unlike the a11y Gets, these Reads may start the portal and expect replies.
        EXPECT_EQ(sent[i].flags, 0) << "auto-start allowed, reply expected";
        EXPECT_EQ(fake::Strings(sent[i]), (std::vector<std::string>{"org.freedesktop.appearance", keys[i - 3]}));
    }
}

TEST(PortalSettings, Answers) {
    using Make = std::function<dbus::Message(std::uint32_t)>;
    // The body's byte order is given to fake::Reply as well, so that header and body agree.
    auto value = [](std::uint32_t v, int wraps, bool little = true) {
        return Make([=](std::uint32_t s) { return fake::Reply(s, "v", ReadBody(v, wraps, little), little); });
    };
    auto error = [](const char* name) { return Make([=](std::uint32_t s) { return fake::Error(s, name); }); };
    struct Case {
        const char* what;
        Make scheme, contrast;
        Appearance want;
    };
    const Case cases[] = {
        {"a portal without contrast", value(1, 0), error("org.freedesktop.portal.Error.NotFound"), {1, nullopt}},
        {"an older portal, big-endian", value(2, 1, false), value(1, 1, false), {2, 1}},
        {"no portal", error("org.freedesktop.DBus.Error.ServiceUnknown"),
         error("org.freedesktop.DBus.Error.ServiceUnknown"), {nullopt, nullopt}},
        {"a string for a number",
         [](std::uint32_t s) { return fake::Reply(s, "v", Text("s", "prefer-dark")); }, value(0, 0), {nullopt, 0}},
        {"a reply signed other than v", [](std::uint32_t s) { return fake::Reply(s, "u", ReadBody(1, 0).substr(4)); },
         value(0, 0), {nullopt, 0}},
    };
    for (const Case& c : cases) {
        Portal p;
        ASSERT_NO_FATAL_FAILURE(p.Start());
        // A reply to something never asked counts for nothing.
        p.bus.Send(fake::Reply(p.contrast + 50, "v", ReadBody(1, 0)));
        EXPECT_FALSE(p.settings.Ready()) << c.what;
        EXPECT_FALSE(p.settings.Answered()) << c.what;
        p.bus.Send(c.contrast(p.contrast));
        // Ready's result is not checked here, only that one answer does not yet count as answered.
        p.settings.Ready();
        EXPECT_FALSE(p.settings.Answered()) << c.what << ": one answer";
        p.bus.Send(c.scheme(p.scheme));
        const bool changed = p.settings.Ready();
        EXPECT_TRUE(p.settings.Answered()) << c.what;
        EXPECT_EQ(p.settings.Now().colorScheme, c.want.colorScheme) << c.what;
        EXPECT_EQ(p.settings.Now().contrast, c.want.contrast) << c.what;
        // In these cases, Ready is true on the final answer exactly when a color scheme came with
        // it.
        EXPECT_EQ(changed, c.want.colorScheme.has_value()) << c.what << ": Ready says whether it changed";
        // Answered once: a second reply to the same serial is not taken.
        p.bus.Send(fake::Reply(p.scheme, "v", ReadBody(9, 0)));
        EXPECT_FALSE(p.settings.Ready()) << c.what;
        EXPECT_TRUE(p.settings.Open()) << c.what;
    }
}

TEST(PortalSettings, FollowsItsSettingsOnly) {
    const std::string path = "/org/freedesktop/portal/desktop", iface = "org.freedesktop.portal.Settings";
    const std::string ns = "org.freedesktop.appearance";
    // After Start, a color scheme of 1 from the Read, and the contrast Read answered NotFound.
    const Appearance initial{1, nullopt};
    struct Case {
        const char* what;
        dbus::Message signal;
        Appearance want;  // from {1, none}
    };
    // A SettingChanged signal from the portal's path and interface, with signature "ssv".
    auto changed = [&](std::string_view n, std::string_view key, std::uint32_t v, int wraps, bool little = true) {
        return fake::Signal(path, iface, "SettingChanged", "ssv", ChangedBody(n, key, v, wraps, little), little);
    };
    const Case cases[] = {
        {"colour scheme", changed(ns, "color-scheme", 2, 0), {2, nullopt}},
        {"colour scheme, wrapped, big-endian", changed(ns, "color-scheme", 0, 1, false), {0, nullopt}},
        {"contrast", changed(ns, "contrast", 1, 0), {1, 1}},
        {"another namespace", changed("org.gnome.desktop.interface", "color-scheme", 2, 0), {1, nullopt}},
        {"another key", changed(ns, "reduced-motion", 1, 0), {1, nullopt}},
        {"wrapped twice", changed(ns, "color-scheme", 2, 2), {1, nullopt}},
        {"another member", fake::Signal(path, iface, "SettingsChanged", "ssv", ChangedBody(ns, "color-scheme", 2, 0)),
         {1, nullopt}},
        {"another interface",
         fake::Signal(path, "org.example.Settings", "SettingChanged", "ssv", ChangedBody(ns, "color-scheme", 2, 0)),
         {1, nullopt}},
        {"another path", fake::Signal("/org/example", iface, "SettingChanged", "ssv", ChangedBody(ns, "color-scheme", 2, 0)),
         {1, nullopt}},
        {"from another peer", [&] {
             dbus::Message m = changed(ns, "color-scheme", 2, 0);
             // A unique name other than the sender the settings accept as the portal.
             m.sender = ":1.99";
             return m;
         }(),
         {1, nullopt}},
        {"signed other than ssv", [&] {
             dbus::Writer w;
             w.String(ns);
             w.String("color-scheme");
             w.U32(2);
             // The value as a bare uint32 under signature "ssu" instead of a variant.
             return fake::Signal(path, iface, "SettingChanged", "ssu", w.Take());
         }(),
         {1, nullopt}},
    };
    for (const Case& c : cases) {
        Portal p;
        ASSERT_NO_FATAL_FAILURE(p.Start());
        p.bus.Send(fake::Reply(p.scheme, "v", ReadBody(1, 0)));
        p.bus.Send(fake::Error(p.contrast, "org.freedesktop.portal.Error.NotFound"));
        EXPECT_TRUE(p.settings.Ready());
        p.bus.Send(c.signal);
        // Ready is true exactly when the signal changed Now from the initial values.
        EXPECT_EQ(p.settings.Ready(), c.want != initial) << c.what;
        EXPECT_EQ(p.settings.Now(), c.want) << c.what;
        EXPECT_TRUE(p.settings.Open()) << c.what;
    }
}

// A portal that restarts is another peer: asked again, and only the new
// one's signals count.
TEST(PortalSettings, FollowsThePortalThatOwnsTheName) {
    const std::string path = "/org/freedesktop/portal/desktop", iface = "org.freedesktop.portal.Settings";
    Portal p;
    ASSERT_NO_FATAL_FAILURE(p.Start());
    p.bus.Send(fake::Reply(p.scheme, "v", ReadBody(1, 0)));
    p.bus.Send(fake::Error(p.contrast, "org.freedesktop.portal.Error.NotFound"));
    EXPECT_TRUE(p.settings.Ready());
    // A NameOwnerChanged for the portal's name, from one unique name to another, as sent by the
    // bus.
    auto owner = [](const std::string& from, const std::string& to) {
        dbus::Writer w;
        w.String("org.freedesktop.portal.Desktop");
        w.String(from);
        w.String(to);
        dbus::Message m = fake::Signal("/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged", "sss", w.Take());
        m.sender = "org.freedesktop.DBus";
        return m;
    };
    auto changed = [&](const std::string& sender, std::uint32_t v) {
        dbus::Message m = fake::Signal(path, iface, "SettingChanged", "ssv",
                                       ChangedBody("org.freedesktop.appearance", "color-scheme", v, 0));
        m.sender = sender;
        return m;
    };
    dbus::Message forged = owner(":1.7", ":1.8");
    forged.sender = ":1.66";  // only the bus says who owns a name
    p.bus.Send(forged);
    // The forged change leaves the settings as they were.
    EXPECT_FALSE(p.settings.Ready());
    // The genuine change makes the settings ask both Reads again. Nothing new has been answered
    // yet, so Ready is false.
    p.bus.Send(owner(":1.7", ":1.8"));
    EXPECT_FALSE(p.settings.Ready());
    const auto again = p.bus.Read(2);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].member, "Read");
    p.bus.Send(changed(":1.8", 2));  // before its reply names it: not yet the portal
    EXPECT_FALSE(p.settings.Ready());
    dbus::Message reply = fake::Reply(again[0].serial, "v", ReadBody(0, 1));
    // The reply from :1.8 makes it the portal followed from now on.
    reply.sender = ":1.8";
    p.bus.Send(reply);
    EXPECT_TRUE(p.settings.Ready());
    // One wrap holding 0, so the color scheme becomes 0.
    EXPECT_EQ(p.settings.Now().colorScheme, 0u);
    // The old owner's signal is ignored, leaving 0, and the new owner's applies, giving 2.
    for (auto [sender, want] : {std::pair{":1.7", 0u}, std::pair{":1.8", 2u}}) {
        p.bus.Send(changed(sender, 2));
        p.settings.Ready();
        EXPECT_EQ(p.settings.Now().colorScheme, want) << sender;
    }
}

TEST(PortalSettings, TheBusGoesAway) {
    // What was known stays; nothing is awaited any more.
    for (bool answeredFirst : {true, false}) {
        Portal p;
        ASSERT_NO_FATAL_FAILURE(p.Start());
        if (answeredFirst) {
            p.bus.Send(fake::Reply(p.scheme, "v", ReadBody(1, 0)));
            EXPECT_TRUE(p.settings.Ready());
        }
        p.bus.Hangup();
        EXPECT_FALSE(p.settings.Ready());
        EXPECT_FALSE(p.settings.Open());
        // Once the bus is gone, nothing is awaited any more, so Answered is true even when nothing
        // was answered. Now then stays empty.
        EXPECT_TRUE(p.settings.Answered());
        EXPECT_EQ(p.settings.Now(), (answeredFirst ? Appearance{1, nullopt} : Appearance{}));
    }
    desk::PortalSettings nowhere;
    EXPECT_FALSE(nowhere.Start("/nonexistent/bus"));
    // A Start that fails also counts as answered.
    EXPECT_TRUE(nowhere.Answered());
}

// ------------------------------------------------------------ on a real bus

// A process of the test's, stopped by its pid.
struct Child {
    // A pid of -1, or any pid that is not positive, means nothing to stop. Stop sends SIGTERM and
    // reaps the process, so a second call does nothing.
    pid_t pid = -1;
    ~Child() { Stop(); }
    void Stop() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
};

// Spawns argv with stdout and stderr sent to /dev/null, then waits for it. The result is true only
// when the program started and exited with status 0.
bool Runs(std::vector<std::string> argv) {
    std::vector<char*> args;
    // argv is taken by value, so data() gives the char* that posix_spawnp expects.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the event loop's part until done() or the time is up.
bool Until(desk::PortalSettings& s, const std::function<bool(bool changed)>& done) {
    // A 10-second deadline, polled in steps of 100 ms.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        // POLLOUT is asked for only while there is output waiting to be written.
        pollfd p{s.Fd(), static_cast<short>(POLLIN | (s.Writing() ? POLLOUT : 0)), 0};
        // Ready is called only when poll found the descriptor ready. Its result, whether the
        // settings changed, is handed to done.
        if (poll(&p, 1, 100) == 1 && done(s.Ready())) return true;
        // A closed connection ends the wait at once with failure.
        if (!s.Open()) return false;
    }
    return false;
}

// dbus-daemon on a socket of its own, with only the stand-in portal among
// the services it starts: not the system's session configuration, whose
// service directories hold the real portal.
TEST(PortalSettingsBus, RealDaemonStartsThePortal) {
    const std::string python = std::getenv("YT_PYTHON") ? std::getenv("YT_PYTHON") : "/usr/bin/python3";
    if (!Runs({"dbus-daemon", "--version"})) GTEST_SKIP() << "dbus-daemon is missing (scripts/install-deps installs it)";
    if (!Runs({python, "-c", "from gi.repository import Gio"}))
        GTEST_SKIP() << python << " cannot import Gio (scripts/install-deps installs python3-gi)";

    char tmpl[] = "/tmp/yt-portal-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    const std::filesystem::path dir = tmpl;
    struct Removed {
        std::filesystem::path dir;
        ~Removed() { std::filesystem::remove_all(dir); }
    } removed{dir};
    std::filesystem::create_directory(dir / "services");
    const std::string pidfile = (dir / "portal.pid").string();
    // A session bus on dir/bus that accepts EXTERNAL authentication, starts services only from
    // dir/services and lets anyone send to, eavesdrop on and own any name.
    std::ofstream(dir / "bus.conf") << "<busconfig>\n  <type>session</type>\n  <listen>unix:path=" << (dir / "bus").string()
                                    << "</listen>\n  <auth>EXTERNAL</auth>\n  <servicedir>" << (dir / "services").string()
                                    << "</servicedir>\n  <policy context=\"default\">\n"
                                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                       "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n"
                                       "</busconfig>\n";
    std::ofstream(dir / "services" / "org.freedesktop.portal.Desktop.service")
        << "[D-BUS Service]\nName=org.freedesktop.portal.Desktop\nExec=" << python << " " << YT_FAKE_PORTAL << " "
        << pidfile << "\n";

    // The daemon prints its address once it listens.
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the daemon; only the write end reaches it, duplicated
    // onto its stdout.
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    Child daemon;
    {
        const std::string config = "--config-file=" + (dir / "bus.conf").string();
        const char* argv[] = {"dbus-daemon", config.c_str(), "--nofork", "--print-address", nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        const int rc = posix_spawnp(&daemon.pid, argv[0], &fa, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        // With the parent's write end closed, the read ends at end of file should the daemon exit.
        close(out[1]);
        ASSERT_EQ(rc, 0);
    }
    std::string address;
    pollfd pf{out[0], POLLIN, 0};
    char c;
    while (address.find('\n') == std::string::npos && poll(&pf, 1, 10000) == 1 && read(out[0], &c, 1) == 1) address += c;
    close(out[0]);
    // The address is read a byte at a time until its line break, with up to 10 seconds per byte.
    ASSERT_NE(address.find('\n'), std::string::npos) << "dbus-daemon printed no address";
    address.pop_back();
    // No runtime directory is given, so only the printed address decides.
    const auto socket = dbus::SessionBusSocket(address.c_str(), nullptr);
    ASSERT_TRUE(socket) << address;

    // The portal the bus starts for the first Read: stopped by its pid too.
    struct Started {
        std::string pidfile;
        // Declared after daemon, so the portal is killed before the daemon is stopped. The
        // directory, declared first, is removed last.
        ~Started() {
            pid_t pid = 0;
            std::ifstream(pidfile) >> pid;
            if (pid > 0) kill(pid, SIGTERM);
        }
    } portal{pidfile};

    desk::PortalSettings settings;
    ASSERT_TRUE(settings.Start(*socket));
    // The first Reads are what make the bus start the portal.
    ASSERT_TRUE(Until(settings, [&](bool) { return settings.Answered(); })) << "no answer from the portal";
    EXPECT_TRUE(settings.Open());
    EXPECT_EQ(settings.Now(), (Appearance{1, nullopt})) << "prefer dark, and no contrast on this portal";

    pid_t pid = 0;
    std::ifstream(pidfile) >> pid;
    ASSERT_GT(pid, 0) << "the bus started no portal";
    ASSERT_EQ(kill(pid, SIGUSR1), 0);
    ASSERT_TRUE(Until(settings, [](bool changed) { return changed; })) << "SettingChanged did not come";
    EXPECT_EQ(settings.Now(), (Appearance{0, nullopt})) << "no preference now";
}

}  // namespace
