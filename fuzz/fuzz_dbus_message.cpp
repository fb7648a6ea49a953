// D-Bus framing and parsing, fed any bytes as a peer's stream: messages are
// taken off one after another as a connection does, each within the
// buffer, and each read back the same once written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The program's bound, and a small one that inputs this size can pass.
    for (const std::size_t bound : {dbus::kMaxMessage, std::size_t{256}}) {
        std::string_view rest = input;
        dbus::Message m;
        for (;;) {
            const std::size_t before = rest.size();
            if (dbus::TakeMessage(rest, m, bound) != dbus::Frame::Complete) {
                if (rest.size() != before) std::abort();  // only a whole message is taken
                break;
            }
            if (rest.size() >= before || before - rest.size() > bound) std::abort();
            // Written again (its fields in order, the unknown ones left
            // out), it reads back as the same message.
            const std::string again = dbus::Encode(m);
            std::string_view view(again);
            dbus::Message back;
            if (dbus::TakeMessage(view, back, 2 * bound) != dbus::Frame::Complete || !view.empty() || !(back == m))
                std::abort();
            // The body as its signature says, as far as basic types go, from
            // a buffer of exactly its size: a read past it is caught.
            const std::unique_ptr<char[]> exact(new char[m.body.size()]);
            std::memcpy(exact.get(), m.body.data(), m.body.size());
            dbus::Reader r(std::string_view(exact.get(), m.body.size()), m.little);
            for (char type : m.signature)
                if (!r.SkipBasic(type)) break;
        }
    }
    return 0;
}
