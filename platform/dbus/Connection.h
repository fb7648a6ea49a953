// One non-blocking connection to a message bus, for an event loop that
// watches its descriptor: it never waits, and never starts a bus.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Wire.h"

namespace dbus {

// The session bus's address as a socket path (an abstract one starts with
// '@'): DBUS_SESSION_BUS_ADDRESS's first unix address, else
// $XDG_RUNTIME_DIR/bus when that is a socket. Never an address that would
// start a bus (autolaunch:) or one this client cannot use.
std::optional<std::string> SessionBusSocket();
// The same, from the variables' values (tests).
std::optional<std::string> SessionBusSocket(const char* address, const char* runtimeDir);

class Connection {
public:
    // maxMessage bounds each message and the input held while one is
    // incomplete: a peer that sends more is cut off.
    explicit Connection(std::size_t maxMessage = kMaxMessage) : max_(maxMessage) {}
    ~Connection() { Close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Connects to a socket path, or an abstract name given as "@name", and
    // queues the authentication and Hello: messages queued after them go
    // in the same write. False when nothing listens there.
    bool Connect(const std::string& socket);
    int Fd() const { return fd_; }
    bool Open() const { return fd_ >= 0; }
    // Output the socket did not take yet: wait until it is writable.
    bool Writing() const { return fd_ >= 0 && !out_.empty(); }

    std::uint32_t NextSerial() { return ++serial_; }
    // Queues a method call; returns its serial, for the reply.
    std::uint32_t Call(const CallTo& to, std::initializer_list<Arg> args = {});
    // Queues bytes as they are (a message from Encode, for one).
    void Queue(std::string_view bytes);

    // Writes what the socket takes. False, and closed, when it failed.
    bool Flush();
    // Reads what the socket holds, and returns the complete messages in
    // order. The connection closes when the peer hangs up or fails,
    // refuses the authentication, sends something unreadable or more than
    // the bound; the messages before that still come back. A peer that
    // keeps sending is read a bounded amount at a time: the descriptor
    // stays readable and the next call goes on.
    std::vector<Message> Receive();
    void Close();

private:
    void TakeMessages(std::vector<Message>& got);

    std::size_t max_;
    int fd_ = -1;
    std::string out_, in_;
    bool authenticated_ = false;
    std::uint32_t serial_ = 0;
};

}  // namespace dbus
