// The portal settings' values, fed any body: the first byte's low bit is
// the byte order, the rest the body of a Read reply or of SettingChanged.
// Whatever is taken for a value must be exactly one of the two ways a
// portal writes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "PortalSettings.h"
#include "Wire.h"

namespace {

void Value(dbus::Writer& w, std::uint32_t v, bool wrapped) {
    if (wrapped) w.Variant("v");
    w.Variant("u");
    w.U32(v);
}

std::string Changed(const desk::SettingChange& c, bool wrapped, bool little) {
    dbus::Writer w(little);
    w.String(c.ns);
    w.String(c.key);
    Value(w, c.value, wrapped);
    return w.Take();
}

std::string Reply(std::uint32_t v, bool wrapped, bool little) {
    dbus::Writer w(little);
    Value(w, v, wrapped);
    return w.Take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool little = data[0] & 1;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (const auto v = desk::ParseReadReply(body, little)) {
        if (body != Reply(*v, false, little) && body != Reply(*v, true, little)) std::abort();
    }
    if (const auto c = desk::ParseSettingChanged(body, little)) {
        if (body != Changed(*c, false, little) && body != Changed(*c, true, little)) std::abort();
    }
    return 0;
}
