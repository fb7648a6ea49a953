// Which socket the program asks whether accessibility is wanted: the
// session bus's address as D-Bus writes it, or $XDG_RUNTIME_DIR/bus.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "StatusWatch.h"

namespace {

struct Case {
    const char* address;
    const char* socket;  // null: none
};

TEST(SessionBusSocket, FromTheAddress) {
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
        const auto got = a11y::SessionBusSocket(c.address, "/nonexistent");
        if (c.socket) {
            ASSERT_TRUE(got) << c.address;
            EXPECT_EQ(*got, c.socket) << c.address;
        } else {
            EXPECT_FALSE(got) << c.address << " gave " << got.value_or("");
        }
    }
}

TEST(SessionBusSocket, FromTheRuntimeDirectory) {
    char dir[] = "/tmp/yt-bus-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string bus = std::string(dir) + "/bus";
    // Nothing there, then a plain file: neither is a bus.
    EXPECT_FALSE(a11y::SessionBusSocket(nullptr, dir));
    std::ofstream(bus) << "not a socket";
    EXPECT_FALSE(a11y::SessionBusSocket("", dir));
    std::remove(bus.c_str());

    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    bus.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(a11y::SessionBusSocket(nullptr, dir).value_or(""), bus);
    EXPECT_EQ(a11y::SessionBusSocket("", dir).value_or(""), bus);
    // An address given wins, even one that cannot be used.
    EXPECT_FALSE(a11y::SessionBusSocket("autolaunch:", dir));
    close(fd);
    std::remove(bus.c_str());
    rmdir(dir);
}

}  // namespace
