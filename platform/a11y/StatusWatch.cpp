#include "StatusWatch.h"

#include <cstdlib>

namespace a11y {

using dbus::kAddMatch;

bool BridgeForbidden() {
    const char* v = std::getenv("NO_AT_BRIDGE");
    return v && std::atoi(v) == 1;
}

bool StatusWatch::Start(const std::string& socket) {
    if (!bus_.Connect(socket)) return false;
    // Told when the status changes, and when its service (re)appears.
    bus_.Call(kAddMatch, {"type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                          "path='/org/a11y/bus',arg0='org.a11y.Status'"});
    bus_.Call(kAddMatch, {"type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                          "member='NameOwnerChanged',arg0='org.a11y.Bus'"});
    Ask();
    return bus_.Flush();
}

void StatusWatch::Ask() {
    // Never started for us: a bus without the service has no reader.
    const dbus::CallTo get{.destination = "org.a11y.Bus", .path = "/org/a11y/bus",
                           .interface = "org.freedesktop.DBus.Properties", .member = "Get", .autoStart = false};
    askEnabled_ = bus_.Call(get, {"org.a11y.Status", "IsEnabled"});
    askReader_ = bus_.Call(get, {"org.a11y.Status", "ScreenReaderEnabled"});
    answers_ = 0;
    enabled_ = reader_ = false;
}

bool StatusWatch::Ready() {
    if (!bus_.Flush()) return false;
    // The bus may go away meanwhile; what it said before still counts.
    for (const dbus::Message& m : bus_.Receive()) Handle(m);
    const bool wanted = answers_ == 2 && (enabled_ || reader_);
    bus_.Flush();
    return wanted;
}

void StatusWatch::Handle(const dbus::Message& m) {
    if (m.type == dbus::kSignal) {
        if ((m.interface == "org.freedesktop.DBus.Properties" && m.member == "PropertiesChanged") ||
            (m.interface == "org.freedesktop.DBus" && m.member == "NameOwnerChanged"))
            Ask();  // the answers come back like the first ones
        return;
    }
    if (m.type != dbus::kMethodReturn && m.type != dbus::kError) return;
    bool* value = m.replySerial == askEnabled_ ? &enabled_ : m.replySerial == askReader_ ? &reader_ : nullptr;
    if (!value) return;
    if (m.type == dbus::kMethodReturn && m.signature == "v") {
        dbus::Reader r = m.BodyReader();
        if (r.Signature() == "b") {
            const std::uint32_t b = r.U32();
            if (r.Ok()) *value = b != 0;
        }
    }
    ++answers_;
}

}  // namespace a11y
