// Whether the user wants accessibility, asked of the session bus without
// GLib or a D-Bus library in the program: one socket, a handful of
// messages written by hand, and then silence until something changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace a11y {

// NO_AT_BRIDGE=1: the user switched the bridge off, as for GTK programs.
bool BridgeForbidden();

// The session bus's address as a socket path (an abstract one starts with
// '@'): DBUS_SESSION_BUS_ADDRESS's first unix address, else
// $XDG_RUNTIME_DIR/bus when that is a socket. Never an address that would
// start a bus (autolaunch:) or one this client cannot use.
std::optional<std::string> SessionBusSocket();
// The same, from the variables' values (tests).
std::optional<std::string> SessionBusSocket(const char* address, const char* runtimeDir);

// Asks org.a11y.Status on the session bus for IsEnabled and
// ScreenReaderEnabled, without starting the service that answers, and
// asks again each time it says they changed or it appears on the bus.
class StatusWatch {
public:
    StatusWatch() = default;
    ~StatusWatch() { Close(); }
    StatusWatch(const StatusWatch&) = delete;
    StatusWatch& operator=(const StatusWatch&) = delete;

    // Connects and sends the questions; false when the bus cannot be
    // reached.
    bool Start(const std::string& socket);
    int Fd() const { return fd_; }
    // Output the socket did not take yet: wait until it is writable.
    bool Writing() const { return !out_.empty(); }

    // The socket is ready: reads and writes what it can. True once
    // accessibility is wanted; the watch is closed when the bus goes away.
    bool Ready();
    bool Open() const { return fd_ >= 0; }
    void Close();

    // Hand-written messages, exposed for tests.
    static std::string MethodCall(std::uint32_t serial, bool noAutoStart, bool noReply,
                                  std::string_view destination, std::string_view path,
                                  std::string_view interface, std::string_view member,
                                  std::string_view signature, std::initializer_list<std::string_view> args);

private:
    void Ask();
    bool Flush();
    // Takes one complete message off the input, or returns false.
    bool NextMessage();
    void Handle(unsigned char type, std::uint32_t replySerial, const std::string& interface,
                const std::string& member, const std::string& signature, std::string_view body, bool little);

    int fd_ = -1;
    std::string out_, in_;
    bool authenticated_ = false;
    std::uint32_t serial_ = 0;
    std::uint32_t askEnabled_ = 0, askReader_ = 0;  // serials of the pending questions
    int answers_ = 0;
    bool enabled_ = false, reader_ = false;
};

}  // namespace a11y
