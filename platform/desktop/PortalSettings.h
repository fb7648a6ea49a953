// The desktop's appearance as the XDG desktop portal tells it on the
// session bus: colour scheme and contrast, read once and then followed as
// they change. Non-blocking, for a backend's event loop, as a11y's
// StatusWatch is.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Connection.h"

namespace desk {

struct Appearance {
    // 0 no preference, 1 prefer dark, 2 prefer light.
    std::optional<std::uint32_t> colorScheme;
    // 0 no preference, 1 higher contrast.
    std::optional<std::uint32_t> contrast;
    bool operator==(const Appearance&) const = default;
};

// A setting's value from a Read reply's body (signature "v"): a uint32,
// or, from older portals (Debian 12's 1.16), a variant holding one.
// Nothing else.
std::optional<std::uint32_t> ParseReadReply(std::string_view body, bool little);

struct SettingChange {
    std::string ns, key;
    std::uint32_t value = 0;
};
// SettingChanged's body (signature "ssv"), its value as in a Read reply.
std::optional<SettingChange> ParseSettingChanged(std::string_view body, bool little);

class PortalSettings {
public:
    // Sends Hello, the match for SettingChanged and a Read of each key; the
    // portal may be started for them. False when the bus cannot be reached.
    bool Start(const std::string& socket);
    int Fd() const { return bus_.Fd(); }
    bool Writing() const { return bus_.Writing(); }
    // The socket is ready: reads and writes what it can. True when Now()
    // changed.
    bool Ready();
    bool Open() const { return bus_.Open(); }
    // What was known stays.
    void Close() { bus_.Close(); }

    const Appearance& Now() const { return now_; }
    // Both reads answered, by a value or an error, or no bus to answer:
    // what a caller waits for, briefly, before it first paints.
    bool Answered() const { return !bus_.Open() || (askScheme_ == 0 && askContrast_ == 0); }
    // Before the first painting: waits for the first answers until
    // `deadline`, on this socket alone. True when what the portal says
    // changed meanwhile.
    bool AwaitAnswer(std::chrono::steady_clock::time_point deadline);

private:
    void Ask();
    void Handle(const dbus::Message& m);

    dbus::Connection bus_;
    std::uint32_t askScheme_ = 0, askContrast_ = 0;  // serials still unanswered
    Appearance now_;
    std::string portal_;  // the portal's unique name, once it has answered
};

}  // namespace desk
