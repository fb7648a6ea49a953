// The hand-written D-Bus: the session bus's address, messages to and from
// bytes in both byte orders (and what a hostile peer can send), and one
// connection against a fake bus.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Connection.h"
#include "FakeBus.h"
#include "Wire.h"

namespace {

using dbus::Frame;

// ------------------------------------------------------------ the address

TEST(SessionBusSocket, FromTheAddress) {
    // Expected socket per address, where null means SessionBusSocket must give nothing.
    struct Case {
        const char* address;
        const char* socket;  // null: none
    };
    // Cases cover an abstract name returned with a leading "@", the guid being ignored in any
    // position, %-escapes decoded, and the first usable entry of a ;-separated list taken.
    const Case cases[] = {
        {"unix:path=/run/user/1000/bus", "/run/user/1000/bus"},
        {"unix:abstract=/tmp/dbus-Ab12,guid=0123456789abcdef", "@/tmp/dbus-Ab12"},
        {"unix:guid=0123,path=/tmp/bus", "/tmp/bus"},
        {"unix:path=/tmp/a%20b%2cc", "/tmp/a b,c"},
        {"tcp:host=localhost,port=4444;unix:path=/tmp/second", "/tmp/second"},
        // Would start a bus, or cannot be connected to from here.
        {"autolaunch:", nullptr},
        {"autolaunch:scope=user", nullptr},
        {"tcp:host=localhost,port=4444", nullptr},
        {"unix:tmpdir=/tmp", nullptr},
        {"nonsense", nullptr},
    };
    for (const Case& c : cases) {
        // The runtime directory does not exist, so only the address decides.
        const auto got = dbus::SessionBusSocket(c.address, "/nonexistent");
        if (c.socket) {
            ASSERT_TRUE(got) << c.address;
            EXPECT_EQ(*got, c.socket) << c.address;
        } else {
            EXPECT_FALSE(got) << c.address << " gave " << got.value_or("");
        }
    }
}

// With no address, or an empty one, the socket "bus" in the runtime directory is used, but only
// when that file is a socket.
TEST(SessionBusSocket, FromTheRuntimeDirectory) {
    char dir[] = "/tmp/yt-bus-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string bus = std::string(dir) + "/bus";
    // Nothing there, then a plain file: neither is a bus.
    EXPECT_FALSE(dbus::SessionBusSocket(nullptr, dir));
    // A regular file named bus is not taken as a bus.
    std::ofstream(bus) << "not a socket";
    EXPECT_FALSE(dbus::SessionBusSocket("", dir));
    std::remove(bus.c_str());

    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr is zeroed and at most sun_path's size minus one is copied, so the path stays
    // NUL-terminated.
    bus.copy(addr.sun_path, sizeof addr.sun_path - 1);
    // Bound but never listening, which is enough for the socket to be found.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(dbus::SessionBusSocket(nullptr, dir).value_or(""), bus);
    EXPECT_EQ(dbus::SessionBusSocket("", dir).value_or(""), bus);
    // An address given wins, even one that cannot be used.
    EXPECT_FALSE(dbus::SessionBusSocket("autolaunch:", dir));
    // Closing the descriptor leaves the socket file, which is why it is removed after.
    close(fd);
    std::remove(bus.c_str());
    rmdir(dir);
}

// ------------------------------------------------------------ messages

// One reply, written out byte by byte in each order: to serial 5, no
// reply expected, signature "u", the body 0x01020304.
const std::vector<char> kLittle = {
    'l', 2, 1, 1, 4, 0, 0, 0, 7, 0, 0, 0, 15, 0, 0, 0,  //
    5, 1, 'u', 0, 5, 0, 0, 0,                            // reply serial
    8, 1, 'g', 0, 1, 'u', 0,                             // signature
    0,                                                   // to the body's 8-alignment
    4, 3, 2, 1};
// The same reply with every number big-endian. Both are 36 bytes: a 16-byte header, the 15-byte
// field array at bytes 16 to 30, padding byte 31 and the body at 32 to 35.
const std::vector<char> kBig = {
    'B', 2, 1, 1, 0, 0, 0, 4, 0, 0, 0, 7, 0, 0, 0, 15,  //
    5, 1, 'u', 0, 0, 0, 0, 5,                            //
    8, 1, 'g', 0, 1, 'u', 0,                             //
    0,                                                   //
    1, 2, 3, 4};

// Input in a buffer of exactly its size, so that a read past it is caught
// by AddressSanitizer.
Frame Take(const std::vector<char>& bytes, dbus::Message& m, std::size_t* left = nullptr,
           std::size_t maxSize = dbus::kMaxMessage) {
    // A view over the vector alone, with no terminating NUL that a stray read could rely on.
    std::string_view in(bytes.data(), bytes.size());
    const Frame f = dbus::TakeMessage(in, m, maxSize);
    // What is left of the input. NeedMore and Invalid leave it whole, while Complete removes the
    // message.
    if (left) *left = in.size();
    return f;
}

TEST(DbusWire, ReadsAndWritesBothByteOrders) {
    for (const auto* bytes : {&kLittle, &kBig}) {
        const bool little = bytes == &kLittle;
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        dbus::Message m;
        // Any value but 0, so that a Take that never sets it is noticed.
        std::size_t left = 99;
        ASSERT_EQ(Take(*bytes, m, &left), Frame::Complete);
        EXPECT_EQ(left, 0u);
        EXPECT_EQ(m.little, little);
        EXPECT_EQ(m.type, dbus::kMethodReturn);
        EXPECT_EQ(m.flags, dbus::kNoReplyExpected);
        EXPECT_EQ(m.serial, 7u);
        EXPECT_EQ(m.replySerial, 5u);
        EXPECT_EQ(m.signature, "u");
        dbus::Reader r = m.BodyReader();
        EXPECT_EQ(r.U32(), 0x01020304u);
        EXPECT_TRUE(r.AtEnd());
        // Written back, byte for byte.
        EXPECT_EQ(dbus::Encode(m), std::string(bytes->begin(), bytes->end()));
    }
}

TEST(DbusWire, NeedsTheWholeMessage) {
    for (const auto* bytes : {&kLittle, &kBig}) {
        // Every proper prefix, from 0 to 35 bytes, of each message.
        for (std::size_t n = 0; n < bytes->size(); ++n) {
            const std::vector<char> part(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(n));
            dbus::Message m;
            std::size_t left = 0;
            EXPECT_EQ(Take(part, m, &left), Frame::NeedMore) << n << " bytes";
            EXPECT_EQ(left, n) << "NeedMore takes nothing";
        }
    }
    // Two in a row, one of each order, then nothing.
    std::vector<char> both = kLittle;
    // Two messages back to back: each TakeMessage removes exactly one from the front of the view.
    both.insert(both.end(), kBig.begin(), kBig.end());
    std::string_view in(both.data(), both.size());
    dbus::Message a, b, c;
    ASSERT_EQ(dbus::TakeMessage(in, a), Frame::Complete);
    ASSERT_EQ(dbus::TakeMessage(in, b), Frame::Complete);
    EXPECT_TRUE(a.little);
    EXPECT_FALSE(b.little);
    // An empty view is NeedMore, not Invalid.
    EXPECT_EQ(dbus::TakeMessage(in, c), Frame::NeedMore);
}

TEST(DbusWire, HostileHeaders) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, char>> set;  // bytes changed in kLittle
        Frame want;
        std::size_t maxSize = dbus::kMaxMessage;
    };
    // Offsets into kLittle: 0 byte order, 1 type, 3 version, 4 to 7 body length, 8 to 11 serial
    // and 12 to 15 the field array's length. Then 16 is the reply-serial code, 17 to 19 its
    // variant signature, 24 the signature code, 28 that signature's length and 31 the padding.
    const auto ff = static_cast<char>(0xFF);
    const Case cases[] = {
        {"not a byte order", {{0, 'x'}}, Frame::Invalid},
        {"protocol version 2", {{3, 2}}, Frame::Invalid},
        {"message type 0", {{1, 0}}, Frame::Invalid},
        {"serial 0", {{8, 0}}, Frame::Invalid},
        {"absurd body length", {{4, ff}, {5, ff}, {6, ff}, {7, ff}}, Frame::Invalid},
        {"absurd field array length", {{12, static_cast<char>(0xF0)}, {13, ff}, {14, ff}, {15, ff}}, Frame::Invalid},
        {"larger than the bound", {}, Frame::Invalid, kLittle.size() - 1},
        {"exactly the bound", {}, Frame::Complete, kLittle.size()},
        // Within the bound, beyond the buffer: the rest may still come.
        {"body longer than the buffer", {{4, 64}}, Frame::NeedMore},
        {"field array longer than the buffer", {{12, 64}}, Frame::NeedMore},
        // The array's length cuts a field, or counts padding after the last.
        {"field array cut short", {{12, 14}}, Frame::Invalid},
        {"field array counts trailing padding", {{12, 16}}, Frame::Invalid},
        {"signature longer than the array", {{28, ff}}, Frame::Invalid},
        {"padding before the body not zero", {{31, 1}}, Frame::Invalid},
        {"reply serial typed as a string", {{18, 's'}}, Frame::Invalid},
        {"field typed as an array", {{16, 0x42}, {18, 'a'}}, Frame::Invalid},
        {"field code 0", {{16, 0}}, Frame::Invalid},
        {"variant of two types", {{17, 2}, {18, 'u'}, {19, 'u'}, {20, 0}}, Frame::Invalid},
        // Fields unknown here are stepped over; then what is missing counts.
        {"reply without its reply serial", {{16, 0x42}}, Frame::Invalid},
        {"body without a signature", {{24, 0x42}}, Frame::Invalid},
        {"unknown type with an unknown field", {{1, 9}, {16, 0x42}}, Frame::Complete},
    };
    for (const Case& c : cases) {
        std::vector<char> bytes = kLittle;
        for (auto [at, v] : c.set) bytes[at] = v;
        dbus::Message m;
        std::size_t left = 0;
        EXPECT_EQ(Take(bytes, m, &left, c.maxSize), c.want) << c.what;
        // A rejected or incomplete message takes nothing from the input.
        if (c.want != Frame::Complete) {
            EXPECT_EQ(left, bytes.size()) << c.what;
        }
    }
}

TEST(DbusWire, ReaderFailsAndStaysFailed) {
    struct Case {
        const char* what;
        std::vector<char> bytes;
        // For 'u', one Byte is read first, so that U32 has to align over bytes 1 to 3.
        char read;  // 's' string, 'g' signature, 'u' uint32 after a byte
    };
    const Case cases[] = {
        {"string longer than the data", {3, 0, 0, 0, 'a', 'b'}, 's'},
        {"string of absurd length", {'\xff', '\xff', '\xff', '\xff', 'a', 0}, 's'},
        {"string without its NUL", {2, 0, 0, 0, 'a', 'b', 'c'}, 's'},
        {"string ending where its NUL should be", {2, 0, 0, 0, 'a', 'b'}, 's'},
        {"signature longer than the data", {5, 'a', 'b'}, 'g'},
        {"signature without its NUL", {1, 'u', 'x'}, 'g'},
        {"padding not zero", {1, 1, 0, 0, 9, 0, 0, 0}, 'u'},
        {"uint32 cut short", {1, 0, 0, 0, 9, 0}, 'u'},
    };
    for (const Case& c : cases) {
        const std::vector<char> bytes = c.bytes;  // exactly sized
        // The true argument reads numbers least significant byte first, as the cases' lengths are
        // written.
        dbus::Reader r(std::string_view(bytes.data(), bytes.size()), true);
        if (c.read == 's') {
            EXPECT_EQ(r.String(), "") << c.what;
        } else if (c.read == 'g') {
            EXPECT_EQ(r.Signature(), "") << c.what;
        } else {
            r.Byte();
            EXPECT_EQ(r.U32(), 0u) << c.what;
        }
        EXPECT_FALSE(r.Ok()) << c.what;
        // Seeking back to byte 0, which would read fine, still gives 0, because a failed reader
        // stays failed and AtEnd stays false.
        r.Seek(0);
        EXPECT_EQ(r.Byte(), 0) << c.what << ": a failed reader reads nothing more";
        EXPECT_FALSE(r.AtEnd()) << c.what;
    }
    // Seeking past the end fails rather than leaving the checks behind.
    const std::vector<char> four = {1, 0, 0, 0};
    dbus::Reader r(std::string_view(four.data(), four.size()), true);
    // Seeking to 5 is past the 4 bytes, so the next read fails instead of reading beyond the
    // buffer.
    r.Seek(5);
    EXPECT_EQ(r.U32(), 0u);
    EXPECT_FALSE(r.Ok());
}

TEST(DbusWire, MethodCallsWithArguments) {
    for (bool little : {true, false}) {
        // The body's signature is derived from the arguments: a string, a uint32 and a string give
        // "sus". autoStart false and replyExpected false map to kNoAutoStart and kNoReplyExpected.
        const std::string bytes = dbus::MethodCall(
            9, {.destination = "org.example.Dest", .path = "/org/example", .interface = "org.example.If",
                .member = "Do", .autoStart = false, .replyExpected = false},
            {"abc", 7u, ""}, little);
        std::string_view in(bytes);
        dbus::Message m;
        ASSERT_EQ(dbus::TakeMessage(in, m), Frame::Complete);
        EXPECT_TRUE(in.empty());
        EXPECT_EQ(m.little, little);
        EXPECT_EQ(m.type, dbus::kMethodCall);
        EXPECT_EQ(m.flags, dbus::kNoAutoStart | dbus::kNoReplyExpected);
        EXPECT_EQ(m.serial, 9u);
        EXPECT_EQ(m.destination, "org.example.Dest");
        EXPECT_EQ(m.path, "/org/example");
        EXPECT_EQ(m.interface, "org.example.If");
        EXPECT_EQ(m.member, "Do");
        EXPECT_EQ(m.signature, "sus");
        dbus::Reader r = m.BodyReader();
        EXPECT_EQ(r.String(), "abc");
        EXPECT_EQ(r.U32(), 7u);
        EXPECT_EQ(r.String(), "");
        EXPECT_TRUE(r.AtEnd());
    }
    // Replies wanted, and the service may be started, unless said.
    const std::string plain = dbus::MethodCall(1, {.destination = "a.b", .path = "/", .interface = "a.b", .member = "M"});
    std::string_view in(plain);
    dbus::Message m;
    ASSERT_EQ(dbus::TakeMessage(in, m), Frame::Complete);
    EXPECT_EQ(m.flags, 0);
    EXPECT_EQ(m.signature, "");
    EXPECT_EQ(m.body, "");
}

// ------------------------------------------------------------ connection

std::string HexUid() {
    // AUTH EXTERNAL names the uid as the hex of its decimal digits, so uid 1000 gives "31303030".
    std::string hex;
    for (char c : std::to_string(getuid())) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(c));
        hex += b;
    }
    return hex;
}

TEST(DbusConnection, AuthenticatesAndSaysHello) {
    for (bool abstract : {false, true}) {
        SCOPED_TRACE(abstract ? "abstract socket" : "socket path");
        // The fake bus listens on an abstract name when asked and on a path otherwise, and Socket
        // gives whichever it is.
        FakeBus bus(abstract);
        ASSERT_TRUE(bus.Listening());
        dbus::Connection c;
        ASSERT_TRUE(c.Connect(bus.Socket()));
        // Connect queues the NUL byte, AUTH, BEGIN and Hello together, so they are written without
        // waiting for the bus's OK. Writing stays true until Flush has sent them all.
        EXPECT_TRUE(c.Writing());
        ASSERT_TRUE(c.Flush());
        EXPECT_FALSE(c.Writing());
        ASSERT_TRUE(bus.Accept());
        EXPECT_EQ(bus.Auth(), std::string(1, '\0') + "AUTH EXTERNAL " + HexUid() + "\r\nBEGIN\r\n");
        const auto sent = bus.Read(1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].member, "Hello");
        EXPECT_EQ(sent[0].destination, "org.freedesktop.DBus");
        EXPECT_EQ(sent[0].serial, 1u);

        // Nothing until the whole of the answer and a message are there.
        std::string answer = "OK 0123456789abcdef0123456789abcdef\r\n" + dbus::Encode(fake::Reply(1, "s", [] {
                                 dbus::Writer w;
                                 w.String(":1.42");
                                 return w.Take();
                             }()));
        // Fed one byte at a time up to the last, Receive yields nothing until both the OK line and
        // the whole Hello reply are there.
        for (std::size_t i = 0; i + 1 < answer.size(); ++i) {
            bus.Send(answer.substr(i, 1));
            EXPECT_TRUE(c.Receive().empty()) << "after byte " << i;
        }
        bus.Send(answer.substr(answer.size() - 1));
        const auto got = c.Receive();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].replySerial, 1u);
        EXPECT_TRUE(c.Open());
        // Hello used serial 1, so the next call gets 2.
        EXPECT_EQ(c.Call({.destination = "a.b", .path = "/", .interface = "a.b", .member = "M"}), 2u);
    }
}

TEST(DbusConnection, NowhereToConnect) {
    dbus::Connection c;
    EXPECT_FALSE(c.Connect(""));
    EXPECT_FALSE(c.Connect("/nonexistent/bus"));
    EXPECT_FALSE(c.Connect("@yt-nobody-listens-here-" + std::to_string(getpid())));
    // A 201-byte path does not fit in sockaddr_un's sun_path, so Connect fails.
    EXPECT_FALSE(c.Connect("/" + std::string(200, 'x')));
    EXPECT_FALSE(c.Open());
    // Flush on a connection that never connected reports failure.
    EXPECT_FALSE(c.Flush());
    EXPECT_TRUE(c.Receive().empty());
}

// What a peer can do to end the connection; what it said before still
// comes through.
TEST(DbusConnection, ClosesOnWhatCannotBeRead) {
    const std::string ok = "OK 0123456789abcdef0123456789abcdef\r\n";
    const std::string reply = dbus::Encode(fake::Reply(1, "", ""));
    std::string tooLong = dbus::Encode(fake::Reply(1, "", ""));
    // Byte 4 is the low byte of the body length in a little-endian header, as in kLittle.
    tooLong[4] = static_cast<char>(200);  // a body of 200 bytes: over the bound of 128
    struct Case {
        const char* what;
        std::string sent;
        bool hangup;
        std::size_t messages;
    };
    const Case cases[] = {
        {"authentication refused", "REJECTED EXTERNAL\r\n" + reply, false, 0},
        {"an endless first line", std::string(300, 'O'), false, 0},
        {"a message over the bound", ok + reply + tooLong, false, 1},
        {"an invalid message", ok + reply + "x" + reply, false, 1},
        {"the bus hangs up", ok + reply + reply, true, 2},
        {"the bus hangs up mid-message", ok + reply + reply.substr(0, 20), true, 1},
    };
    for (const Case& c : cases) {
        FakeBus bus;
        // 128 is this connection's bound on one message.
        dbus::Connection conn(128);
        ASSERT_TRUE(conn.Connect(bus.Socket()) && conn.Flush());
        ASSERT_TRUE(bus.Accept());
        bus.Send(c.sent);
        if (c.hangup) bus.Hangup();
        std::size_t got = 0;
        // Up to ten Receive calls while the connection stays open. The count is what came through
        // before it closed.
        for (int i = 0; i < 10 && conn.Open(); ++i) got += conn.Receive().size();
        EXPECT_EQ(got, c.messages) << c.what;
        EXPECT_FALSE(conn.Open()) << c.what;
        EXPECT_FALSE(conn.Writing()) << c.what;
    }
}

// A peer that sends a lot is read a bounded amount per call, and nothing
// is lost between calls.
TEST(DbusConnection, ReadsAFloodInTurns) {
    FakeBus bus;
    dbus::Connection conn;
    ASSERT_TRUE(conn.Connect(bus.Socket()) && conn.Flush());
    ASSERT_TRUE(bus.Accept());
    std::string flood = "OK 0123456789abcdef0123456789abcdef\r\n";
    const std::string one = dbus::Encode(fake::Signal("/a", "a.b", "C", "", ""));
    // About 80 KiB of signals. The first Receive must yield some but not all of them, and at most
    // ten more calls must deliver the rest.
    const std::size_t count = 80 * 1024 / one.size();
    for (std::size_t i = 0; i < count; ++i) flood += one;
    bus.Send(flood);
    const std::size_t first = conn.Receive().size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, count);
    std::size_t total = first;
    for (int i = 0; i < 10 && total < count; ++i) total += conn.Receive().size();
    EXPECT_EQ(total, count);
    // Reading in turns does not end the connection.
    EXPECT_TRUE(conn.Open());
}

}  // namespace
