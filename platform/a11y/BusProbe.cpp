/*
 * Finds the accessibility bus and checks that it answers, without blocking. Start takes an address
 * from AT_SPI_BUS_ADDRESS or the root window, or else asks org.a11y.Bus on the session bus for
 * one. Dial connects to the unix socket named in an address. While Waiting, the caller calls Ready
 * each time Fd is ready: on the session bus the GetAddress reply leads to Dial, and on the
 * accessibility bus the reply to the Hello means Answered.
 */
#include "BusProbe.h"

#include <cstdlib>

namespace a11y {

namespace {
// Hello goes first on a new connection (Connection::Connect).
constexpr std::uint32_t kHelloSerial = 1;
}  // namespace

// Closes before recording the reason, so a Failed probe leaves no descriptor to watch.
BusProbe::Result BusProbe::Fail(std::string why) {
    conn_.Close();
    why_ = std::move(why);
    return Result::Failed;
}

BusProbe::Result BusProbe::Start(const std::string& rootAddress, const std::optional<std::string>& sessionSocket) {
    // An empty variable counts as unset and falls through to the root window's address.
    if (const char* env = std::getenv("AT_SPI_BUS_ADDRESS"); env && *env) return Dial(env);
    if (!rootAddress.empty()) return Dial(rootAddress);
    if (!sessionSocket || !conn_.Connect(*sessionSocket)) return Fail("no accessibility bus is announced");
    onSessionBus_ = true;
    // Started if need be, as the bridge would have it started.
    askAddress_ = conn_.Call({.destination = "org.a11y.Bus", .path = "/org/a11y/bus", .interface = "org.a11y.Bus",
                              .member = "GetAddress"});
    return conn_.Flush() ? Result::Waiting : Fail("the session bus went away");
}

BusProbe::Result BusProbe::Dial(const std::string& address) {
    // From here Ready looks only for the Hello reply, and Address reports this address.
    onSessionBus_ = false;
    address_ = address;
    // The same reading of an address as for the session bus: the first
    // unix socket in it.
    const auto socket = dbus::SessionBusSocket(address.c_str(), nullptr);
    if (!socket) return Fail("the accessibility bus's address \"" + address + "\" names no local socket");
    if (!conn_.Connect(*socket)) return Fail("nothing listens at the accessibility bus's address \"" + address + "\"");
    return conn_.Flush() ? Result::Waiting : Fail("the accessibility bus hung up");
}

BusProbe::Result BusProbe::Ready() {
    if (!conn_.Flush()) return Fail(onSessionBus_ ? "the session bus went away" : "the accessibility bus hung up");
    for (const dbus::Message& m : conn_.Receive()) {
        if (m.type != dbus::kMethodReturn && m.type != dbus::kError) continue;
        if (onSessionBus_ && m.replySerial == askAddress_) {
            dbus::Reader r = m.BodyReader();
            std::string address;
            // An error, or a body that is not a single string, leaves address empty and so fails
            // below.
            if (m.type == dbus::kMethodReturn && m.signature == "s") address = r.String();
            if (address.empty() || !r.Ok())
                return Fail("the session bus gave no accessibility bus" +
                            (m.errorName.empty() ? std::string() : " (" + m.errorName + ")"));
            // The session connection is done with; Dial reuses conn_ for the accessibility bus.
            conn_.Close();
            return Dial(address);
        }
        if (!onSessionBus_ && m.replySerial == kHelloSerial) {
            if (m.type == dbus::kError) return Fail("the accessibility bus refused us (" + m.errorName + ")");
            conn_.Close();
            return Result::Answered;
        }
    }
    // No wanted reply yet; a connection that is no longer open fails here instead of Waiting for
    // nothing.
    if (!conn_.Open()) return Fail(onSessionBus_ ? "the session bus went away" : "the accessibility bus hung up");
    return Result::Waiting;
}

}  // namespace a11y
