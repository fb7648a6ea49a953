/*
 * Follows the portal's appearance settings over one bus connection. Start connects, subscribes to
 * SettingChanged and to owner changes of the portal's name, and sends two Read calls whose serials
 * are kept until answered. Ready flushes pending output and passes each received message to
 * Handle, which fills now_ from replies and signals. AwaitAnswer polls the same socket until both
 * Reads are answered or a deadline passes.
 */
#include "PortalSettings.h"

#include <poll.h>

#include <cerrno>

namespace desk {

namespace {

constexpr std::string_view kPortal = "org.freedesktop.portal.Desktop";
constexpr std::string_view kNamespace = "org.freedesktop.appearance";
constexpr std::string_view kPath = "/org/freedesktop/portal/desktop";
constexpr std::string_view kInterface = "org.freedesktop.portal.Settings";

// The variant holding a setting, to the end of the body.
std::optional<std::uint32_t> SettingValue(dbus::Reader& r) {
    std::string type = r.Signature();
    // Older portals wrap the value once more.
    if (type == "v") type = r.Signature();
    if (type != "u") return std::nullopt;
    const std::uint32_t v = r.U32();
    // Failed reads stick in the Reader, so AtEnd is also false after any failure; trailing bytes
    // reject the value too.
    if (!r.AtEnd()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::uint32_t> ParseReadReply(std::string_view body, bool little) {
    dbus::Reader r(body, little);
    return SettingValue(r);
}

std::optional<SettingChange> ParseSettingChanged(std::string_view body, bool little) {
    dbus::Reader r(body, little);
    SettingChange c;
    c.ns = r.String();
    c.key = r.String();
    const auto v = SettingValue(r);
    if (!v) return std::nullopt;
    c.value = *v;
    return c;
}

bool PortalSettings::Start(const std::string& socket) {
    Close();
    // Zero means no Read outstanding, which Answered and Handle's serial match rely on; a restart
    // forgets earlier serials, while now_ keeps what was known.
    askScheme_ = askContrast_ = 0;
    if (!bus_.Connect(socket)) return false;
    bus_.Call(dbus::kAddMatch, {"type='signal',sender='org.freedesktop.portal.Desktop',"
                                "interface='org.freedesktop.portal.Settings',member='SettingChanged',"
                                "path='/org/freedesktop/portal/desktop',arg0='org.freedesktop.appearance'"});
    // A portal that restarts is another peer, and is asked again.
    bus_.Call(dbus::kAddMatch, {"type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                "member='NameOwnerChanged',arg0='org.freedesktop.portal.Desktop'"});
    Ask();
    // Start's result: false when the queued calls cannot be written.
    return bus_.Flush();
}

void PortalSettings::Ask() {
    // The portal is started on demand: the bus may start it for these.
    const dbus::CallTo read{.destination = kPortal, .path = kPath, .interface = kInterface,
                            .member = "Read"};
    askScheme_ = bus_.Call(read, {kNamespace, "color-scheme"});
    askContrast_ = bus_.Call(read, {kNamespace, "contrast"});
}

bool PortalSettings::Ready() {
    if (!bus_.Flush()) return false;
    const Appearance before = now_;
    for (const dbus::Message& m : bus_.Receive()) Handle(m);
    // Handle may have called Ask on a portal restart, which only queues the new Reads; this sends
    // them.
    bus_.Flush();
    return now_ != before;
}

void PortalSettings::Handle(const dbus::Message& m) {
    if (m.type == dbus::kSignal) {
        if (m.sender == "org.freedesktop.DBus" && m.interface == "org.freedesktop.DBus" &&
            m.member == "NameOwnerChanged" && m.signature == "sss") {
            dbus::Reader r = m.BodyReader();
            const std::string name = r.String();
            r.String();  // the owner before
            const std::string to = r.String();
            if (!r.Ok() || name != kPortal) return;
            // Signals from the old unique name are ignored from here on; an empty new owner means
            // the portal went away, so nothing is asked until another appears.
            portal_.clear();
            if (!to.empty()) Ask();
            return;
        }
        // Any peer may send a signal to this connection: only the portal's
        // own count, as the reply to a Read names it.
        if (portal_.empty() || m.sender != portal_) return;
        if (m.interface != kInterface || m.member != "SettingChanged" || m.path != kPath || m.signature != "ssv")
            return;
        const auto change = ParseSettingChanged(m.body, m.little);
        if (!change || change->ns != kNamespace) return;
        if (change->key == "color-scheme") now_.colorScheme = change->value;
        else if (change->key == "contrast") now_.contrast = change->value;
        return;
    }
    if (m.type != dbus::kMethodReturn && m.type != dbus::kError) return;
    std::optional<std::uint32_t>* slot = nullptr;
    // Checking for nonzero keeps a message whose replySerial is 0 (none) from matching a slot
    // already answered.
    if (askScheme_ != 0 && m.replySerial == askScheme_) {
        slot = &now_.colorScheme;
        askScheme_ = 0;
    } else if (askContrast_ != 0 && m.replySerial == askContrast_) {
        slot = &now_.contrast;
        askContrast_ = 0;
    } else {
        return;
    }
    // Only a method return names the portal; an error may come from the bus itself, when the
    // portal cannot be started.
    if (m.type == dbus::kMethodReturn) portal_ = m.sender;
    // An error (no such key, no portal) is an answer without a value.
    if (m.type == dbus::kMethodReturn && m.signature == "v") {
        if (const auto v = ParseReadReply(m.body, m.little)) *slot = *v;
    }
}

bool PortalSettings::AwaitAnswer(std::chrono::steady_clock::time_point deadline) {
    bool changed = false;
    while (!Answered()) {
        // Truncated to whole milliseconds: with 0.4 ms left, left is 0 and the wait ends rather
        // than polling with a zero timeout.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd p{Fd(), static_cast<short>(POLLIN | (Writing() ? POLLOUT : 0)), 0};
        // An interrupted poll goes round again with the time recomputed; any other error gives up
        // waiting.
        if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) break;
        if (p.revents && Ready()) changed = true;
    }
    return changed;
}

}  // namespace desk
