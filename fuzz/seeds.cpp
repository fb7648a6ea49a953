// Writes the fuzz targets' generated seeds: messages as the bus and a
// portal send them, in both byte orders. Run from the top of the tree:
//   build/fuzz/fuzz_seeds fuzz/corpus
// The real-*.bin seeds are real traffic: dbus-monitor --binary on a private
// bus while dbus-send read both keys from tests/desktop/fake_portal.py
// (GDBus) and it announced a change; portal_settings/ has two of those
// messages' bodies.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "Wire.h"

namespace {

std::string dir;

void Save(const std::string& name, const std::string& bytes) {
    const std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

dbus::Message From(dbus::MessageType type, bool little) {
    dbus::Message m;
    m.type = type;
    m.serial = 3;
    m.little = little;
    m.sender = ":1.3";
    m.destination = ":1.1";
    return m;
}

std::string Strings(bool little, std::initializer_list<std::string_view> list) {
    dbus::Writer w(little);
    for (std::string_view s : list) w.String(s);
    return w.Take();
}

// A setting's value as a variant, wrapped once more for older portals.
void Value(dbus::Writer& w, std::uint32_t v, bool wrapped) {
    if (wrapped) w.Variant("v");
    w.Variant("u");
    w.U32(v);
}

std::string ReadBody(std::uint32_t v, bool wrapped, bool little) {
    dbus::Writer w(little);
    Value(w, v, wrapped);
    return w.Take();
}

std::string ChangedBody(std::string_view key, std::uint32_t v, bool wrapped, bool little) {
    dbus::Writer w(little);
    w.String("org.freedesktop.appearance");
    w.String(key);
    Value(w, v, wrapped);
    return w.Take();
}

void Messages() {
    dir += "/dbus_message";
    for (bool little : {true, false}) {
        const std::string order = little ? "le" : "be";
        dbus::Message hello = From(dbus::kMethodReturn, little);
        hello.replySerial = 1;
        hello.sender = "org.freedesktop.DBus";
        hello.signature = "s";
        hello.body = Strings(little, {":1.1"});

        dbus::Message reply = From(dbus::kMethodReturn, little);
        reply.replySerial = 3;
        reply.signature = "v";
        reply.body = ReadBody(1, !little, little);

        dbus::Message error = From(dbus::kError, little);
        error.replySerial = 4;
        error.errorName = "org.freedesktop.portal.Error.NotFound";
        error.signature = "s";
        error.body = Strings(little, {"Requested setting not found"});

        dbus::Message changed = From(dbus::kSignal, little);
        changed.destination.clear();
        changed.path = "/org/freedesktop/portal/desktop";
        changed.interface = "org.freedesktop.portal.Settings";
        changed.member = "SettingChanged";
        changed.signature = "ssv";
        changed.body = ChangedBody("color-scheme", 0, little, little);

        const std::string get =
            dbus::MethodCall(5,
                             {.destination = "org.a11y.Bus", .path = "/org/a11y/bus",
                              .interface = "org.freedesktop.DBus.Properties", .member = "Get", .autoStart = false},
                             {"org.a11y.Status", "IsEnabled"}, little);

        Save("hello-reply-" + order + ".bin", dbus::Encode(hello));
        Save("read-reply-" + order + ".bin", dbus::Encode(reply));
        Save("read-error-" + order + ".bin", dbus::Encode(error));
        Save("setting-changed-" + order + ".bin", dbus::Encode(changed));
        // A stream of several, as a connection reads them.
        Save("stream-" + order + ".bin",
             dbus::Encode(hello) + get + dbus::Encode(reply) + dbus::Encode(error) + dbus::Encode(changed));
    }
    // A message type and a header field (a uint64) this side does not
    // know: both to be stepped over.
    dbus::Writer fields;
    fields.Byte(0x42);
    fields.Variant("t");
    fields.Align(8);
    fields.U32(1);
    fields.U32(0);
    dbus::Writer w;
    for (std::uint8_t b : {std::uint8_t{'l'}, std::uint8_t{7}, std::uint8_t{0}, std::uint8_t{1}}) w.Byte(b);
    w.U32(0);
    w.U32(9);
    w.U32(static_cast<std::uint32_t>(fields.bytes().size()));
    w.Raw(fields.bytes());
    Save("unknown-type-and-field.bin", w.Take());
}

void Values() {
    dir += "/portal_settings";
    for (bool little : {true, false}) {
        const std::string order = little ? "le" : "be";
        const std::string first(1, little ? '\1' : '\0');
        Save("read-" + order + ".bin", first + ReadBody(1, false, little));
        Save("read-wrapped-" + order + ".bin", first + ReadBody(2, true, little));
        Save("changed-" + order + ".bin", first + ChangedBody("color-scheme", 1, false, little));
        Save("changed-wrapped-" + order + ".bin", first + ChangedBody("contrast", 1, true, little));
    }
    // Another setting of the namespace, of another type.
    dbus::Writer accent;
    accent.String("org.freedesktop.appearance");
    accent.String("accent-color");
    accent.Variant("(ddd)");
    accent.Align(8);
    for (int i = 0; i < 24; ++i) accent.Byte(0);
    Save("changed-accent.bin", "\1" + accent.Take());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_DIR\n");
        return 2;
    }
    dir = argv[1];
    Messages();
    dir = argv[1];
    Values();
    return 0;
}
