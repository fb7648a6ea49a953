// Whether the user wants accessibility, asked of the session bus without
// GLib or a D-Bus library in the program: one socket, a handful of
// messages written by hand (platform/dbus), and then silence until
// something changes.
#pragma once

#include <cstdint>
#include <string>

#include "Connection.h"

namespace a11y {

// NO_AT_BRIDGE=1: the user switched the bridge off, as for GTK programs.
bool BridgeForbidden();

using dbus::SessionBusSocket;

// Asks org.a11y.Status on the session bus for IsEnabled and
// ScreenReaderEnabled, without starting the service that answers, and
// asks again each time it says they changed or it appears on the bus.
class StatusWatch {
public:
    // Connects and sends the questions; false when the bus cannot be
    // reached.
    bool Start(const std::string& socket);
    int Fd() const { return bus_.Fd(); }
    // Output the socket did not take yet: wait until it is writable.
    bool Writing() const { return bus_.Writing(); }

    // The socket is ready: reads and writes what it can. True once
    // accessibility is wanted; the watch is closed when the bus goes away.
    bool Ready();
    bool Open() const { return bus_.Open(); }
    void Close() { bus_.Close(); }

private:
    void Ask();
    void Handle(const dbus::Message& m);

    dbus::Connection bus_;
    std::uint32_t askEnabled_ = 0, askReader_ = 0;  // serials of the pending questions
    int answers_ = 0;
    bool enabled_ = false, reader_ = false;
};

}  // namespace a11y
