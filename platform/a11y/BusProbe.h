// Whether the accessibility bus answers, found out without blocking before
// the module is loaded: the bridge's D-Bus library waits without a bound
// for a bus that accepts a connection and then says nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Connection.h"

namespace a11y {

class BusProbe {
public:
    enum class Result { Waiting, Answered, Failed };

    // Looks for the bus where the bridge will: AT_SPI_BUS_ADDRESS, then
    // `rootAddress` (AT_SPI_BUS on the root window, "" for none), then
    // org.a11y.Bus on the session bus at `sessionSocket`. Failed when
    // there is nowhere to look.
    Result Start(const std::string& rootAddress, const std::optional<std::string>& sessionSocket);

    // The descriptor to watch while Waiting, and whether for writing too.
    int Fd() const { return conn_.Fd(); }
    bool Writing() const { return conn_.Writing(); }
    // The descriptor is ready: reads and writes what it can.
    Result Ready();

    // The bus's address once Answered; what went wrong once Failed.
    const std::string& Address() const { return address_; }
    const std::string& Why() const { return why_; }
    void Close() { conn_.Close(); }

private:
    Result Fail(std::string why);
    Result Dial(const std::string& address);

    dbus::Connection conn_;
    bool onSessionBus_ = false;  // asking the session bus for the address
    std::uint32_t askAddress_ = 0;
    std::string address_, why_;
};

}  // namespace a11y
