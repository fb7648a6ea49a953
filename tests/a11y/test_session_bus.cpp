// Whether accessibility is wanted, asked of a fake session bus: what the
// program asks, without starting the service that answers, and what it
// makes of the answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeBus.h"
#include "StatusWatch.h"
#include "Wire.h"

namespace {

// A property's value as Get returns it: a variant.
std::string Boolean(bool b) {
    // The default Writer, whose byte order matches a fake::Reply made without its last argument.
    dbus::Writer w;
    w.Variant("b");
    // A D-Bus boolean travels as a uint32 of 0 or 1.
    w.U32(b);
    return w.Take();
}

std::string BooleanBig(bool b) {
    // Writer(false) writes the other byte order. It goes with fake::Reply's last argument false in
    // the "big-endian answer" case.
    dbus::Writer w(false);
    w.Variant("b");
    w.U32(b);
    return w.Take();
}

// A watch connected to its own fake bus, with the serials of its two Get questions so that replies
// can be addressed to them.
struct Watched {
    FakeBus bus;
    a11y::StatusWatch watch;
    std::uint32_t enabled = 0, reader = 0;  // serials of the questions

    // Started, and its questions read off the bus.
    void Start() {
        ASSERT_TRUE(bus.Listening());
        ASSERT_TRUE(watch.Start(bus.Socket()));
        ASSERT_TRUE(bus.Accept());
        bus.AuthOk();
        // The five are Hello, two AddMatch and the two Gets, and Questions takes the Gets' serials
        // from the last two.
        Questions(5);
    }
    void Questions(std::size_t count) {
        const auto sent = bus.Read(count);
        ASSERT_EQ(sent.size(), count);
        // IsEnabled is asked before ScreenReaderEnabled, as AsksWithoutStartingTheService checks,
        // so the second to last is the enabled question.
        enabled = sent[count - 2].serial;
        reader = sent[count - 1].serial;
    }
};

TEST(StatusWatch, AsksWithoutStartingTheService) {
    FakeBus bus;
    a11y::StatusWatch watch;
    // Start succeeds and the watch is open before the bus accepts, so connecting does not wait for
    // the peer.
    ASSERT_TRUE(watch.Start(bus.Socket()));
    EXPECT_TRUE(watch.Open());
    EXPECT_GE(watch.Fd(), 0);
    ASSERT_TRUE(bus.Accept());
    const auto sent = bus.Read(5);
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].member, "Hello");
    for (int i : {1, 2}) {
        EXPECT_EQ(sent[i].member, "AddMatch");
        EXPECT_EQ(sent[i].destination, "org.freedesktop.DBus");
        // The AddMatch calls expect no reply, so none of them is awaited.
        EXPECT_EQ(sent[i].flags, dbus::kNoReplyExpected);
    }
    EXPECT_EQ(fake::Strings(sent[1]), std::vector<std::string>{
        "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
        "path='/org/a11y/bus',arg0='org.a11y.Status'"});
    EXPECT_EQ(fake::Strings(sent[2]), std::vector<std::string>{
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
        "member='NameOwnerChanged',arg0='org.a11y.Bus'"});
    const char* properties[] = {"IsEnabled", "ScreenReaderEnabled"};
    for (int i : {3, 4}) {
        EXPECT_EQ(sent[i].destination, "org.a11y.Bus");
        EXPECT_EQ(sent[i].path, "/org/a11y/bus");
        EXPECT_EQ(sent[i].interface, "org.freedesktop.DBus.Properties");
        EXPECT_EQ(sent[i].member, "Get");
        // kNoAutoStart: asking must not start the service that owns org.a11y.Bus. Without one, the
        // bus answers with an error such as ServiceUnknown.
        EXPECT_EQ(sent[i].flags, dbus::kNoAutoStart);
        EXPECT_EQ(fake::Strings(sent[i]), (std::vector<std::string>{"org.a11y.Status", properties[i - 3]}));
    }
}

// Ready stays false until both questions are answered. After that it is true when either answer is
// the boolean true; an error or a non-boolean answer counts as false.
TEST(StatusWatch, WantedOnceBothAnswered) {
    struct Case {
        const char* what;
        dbus::Message (*enabled)(std::uint32_t), (*reader)(std::uint32_t);
        bool wanted;
    };
    auto yes = [](std::uint32_t s) { return fake::Reply(s, "v", Boolean(true)); };
    auto no = [](std::uint32_t s) { return fake::Reply(s, "v", Boolean(false)); };
    auto yesBig = [](std::uint32_t s) { return fake::Reply(s, "v", BooleanBig(true), false); };
    auto error = [](std::uint32_t s) { return fake::Error(s, "org.freedesktop.DBus.Error.ServiceUnknown"); };
    auto text = [](std::uint32_t s) {
        dbus::Writer w;
        w.Variant("s");
        w.String("true");
        return fake::Reply(s, "v", w.Take());
    };
    const Case cases[] = {
        {"enabled", yes, no, true},
        {"screen reader", no, yes, true},
        {"neither", no, no, false},
        {"big-endian answer", yesBig, no, true},
        {"no service", error, error, false},
        {"one error", error, yes, true},
        {"a string is no boolean", text, no, false},
    };
    for (const Case& c : cases) {
        Watched w;
        ASSERT_NO_FATAL_FAILURE(w.Start());
        EXPECT_FALSE(w.watch.Ready()) << c.what << ": authenticated, nothing answered";
        w.bus.Send(c.enabled(w.enabled));
        EXPECT_FALSE(w.watch.Ready()) << c.what << ": one answer";
        w.bus.Send(c.reader(w.reader));
        EXPECT_EQ(w.watch.Ready(), c.wanted) << c.what;
        // Neither errors nor ill-typed answers close the connection.
        EXPECT_TRUE(w.watch.Open()) << c.what;
    }
}

TEST(StatusWatch, AsksAgainWhenTold) {
    // Either signal makes the watch ask both questions again, and the earlier answers stop
    // counting.
    for (const char* member : {"PropertiesChanged", "NameOwnerChanged"}) {
        Watched w;
        ASSERT_NO_FATAL_FAILURE(w.Start());
        w.bus.Send(fake::Reply(w.enabled, "v", Boolean(false)));
        w.bus.Send(fake::Reply(w.reader, "v", Boolean(false)));
        EXPECT_FALSE(w.watch.Ready());
        const bool owner = std::string(member) == "NameOwnerChanged";
        w.bus.Send(fake::Signal(owner ? "/org/freedesktop/DBus" : "/org/a11y/bus",
                                owner ? "org.freedesktop.DBus" : "org.freedesktop.DBus.Properties", member, "", ""));
        const std::uint32_t before = w.reader;
        EXPECT_FALSE(w.watch.Ready()) << member;
        ASSERT_NO_FATAL_FAILURE(w.Questions(2));
        // The new questions carry serials above the old ones.
        EXPECT_GT(w.enabled, before) << member;
        // The old answers no longer count: both again.
        w.bus.Send(fake::Reply(w.enabled, "v", Boolean(true)));
        EXPECT_FALSE(w.watch.Ready()) << member;
        w.bus.Send(fake::Reply(w.reader, "v", Boolean(false)));
        EXPECT_TRUE(w.watch.Ready()) << member;
    }
}

TEST(StatusWatch, TheBusGoesAway) {
    // After saying yes: what it said counts.
    {
        Watched w;
        ASSERT_NO_FATAL_FAILURE(w.Start());
        // A yes before the hangup stays wanted, while the connection reports closed and has
        // nothing left to write.
        w.bus.Send(fake::Reply(w.enabled, "v", Boolean(true)));
        w.bus.Send(fake::Reply(w.reader, "v", Boolean(false)));
        w.bus.Hangup();
        EXPECT_TRUE(w.watch.Ready());
        EXPECT_FALSE(w.watch.Open());
        EXPECT_FALSE(w.watch.Writing());
    }
    // Before answering, or saying something unreadable.
    for (bool garbage : {false, true}) {
        Watched w;
        ASSERT_NO_FATAL_FAILURE(w.Start());
        // Bytes that are not a message close the connection just as a hangup does, and Fd becomes
        // -1.
        if (garbage) w.bus.Send("not a message at all");
        else w.bus.Hangup();
        EXPECT_FALSE(w.watch.Ready());
        EXPECT_FALSE(w.watch.Open());
        EXPECT_EQ(w.watch.Fd(), -1);
    }
    a11y::StatusWatch nowhere;
    // Start fails when nothing is at the socket path, and the watch is then not open.
    EXPECT_FALSE(nowhere.Start("/nonexistent/bus"));
    EXPECT_FALSE(nowhere.Open());
}

}  // namespace
