// D-Bus messages on the wire, written and read by hand: no GLib nor D-Bus
// library in the program. Pure functions over bytes; the socket is in
// Connection.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dbus {

// More than any message the program asks for or expects; what a peer
// sends beyond it is taken as hostile.
inline constexpr std::size_t kMaxMessage = 1 << 20;

enum MessageType : std::uint8_t { kMethodCall = 1, kMethodReturn = 2, kError = 3, kSignal = 4 };
enum MessageFlags : std::uint8_t { kNoReplyExpected = 1, kNoAutoStart = 2 };

// Writes values in either byte order, aligned from the start of what it
// writes: a body, or a whole message.
class Writer {
public:
    explicit Writer(bool little = true) : little_(little) {}
    void Align(std::size_t n);
    void Byte(std::uint8_t b) { bytes_ += static_cast<char>(b); }
    void U32(std::uint32_t v);
    void String(std::string_view s);
    void ObjectPath(std::string_view s) { String(s); }
    void Signature(std::string_view s);
    // A variant's type, then its value: Variant("u"), U32(1).
    void Variant(std::string_view type) { Signature(type); }
    void Raw(std::string_view s) { bytes_.append(s); }

    bool little() const { return little_; }
    const std::string& bytes() const { return bytes_; }
    std::string Take() { return std::move(bytes_); }

private:
    bool little_;
    std::string bytes_;
};

// Reads values with a bounds check on every read. The first failure
// sticks: every later read returns an empty value and Ok() stays false.
class Reader {
public:
    // base: where data starts, counted from the start of its message, for
    // alignment (a body starts 8-aligned, so its own offsets do).
    Reader(std::string_view data, bool little, std::size_t base = 0) : d_(data), little_(little), base_(base) {}

    // Padding must be zero, as D-Bus requires.
    void Align(std::size_t n);
    std::uint8_t Byte();
    std::uint32_t U32();
    std::string String();
    std::string ObjectPath() { return String(); }
    std::string Signature();
    // A value of a basic type, read and dropped; false for anything else.
    bool SkipBasic(char type);

    bool Ok() const { return ok_; }
    bool AtEnd() const { return ok_ && pos_ == d_.size(); }
    std::size_t Pos() const { return pos_; }
    // Never past the end, which every bounds check relies on.
    void Seek(std::size_t pos) {
        if (pos > d_.size()) ok_ = false;
        else pos_ = pos;
    }
    void Fail() { ok_ = false; }

private:
    bool Need(std::size_t n);

    std::string_view d_;
    bool little_;
    std::size_t base_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// One message, as read off the wire or to be written. The body is in the
// message's own byte order and starts 8-aligned, so a Reader over it
// needs no base.
struct Message {
    MessageType type = kMethodCall;
    std::uint8_t flags = 0;
    std::uint32_t serial = 0;
    std::uint32_t replySerial = 0;  // 0: none
    std::string path, interface, member, errorName, destination, sender, signature;
    std::string body;
    bool little = true;

    Reader BodyReader() const { return Reader(body, little); }
    bool operator==(const Message&) const = default;
};

// The bytes of a message; fields left empty are left out.
std::string Encode(const Message& m);

enum class Frame { Complete, NeedMore, Invalid };

// Takes one complete message off the front of input into out (input then
// starts after it). NeedMore leaves input as it was; Invalid means the
// stream cannot be read any further: a bad header, a message larger than
// maxSize, a header field that does not hold.
Frame TakeMessage(std::string_view& input, Message& out, std::size_t maxSize = kMaxMessage);

// An argument of a method call: a string or a uint32.
class Arg {
public:
    Arg(std::string_view s) : type_('s'), s_(s) {}
    Arg(const char* s) : type_('s'), s_(s) {}
    Arg(std::uint32_t u) : type_('u'), u_(u) {}
    char type() const { return type_; }
    void Write(Writer& w) const;

private:
    char type_;
    std::string_view s_;
    std::uint32_t u_ = 0;
};

struct CallTo {
    std::string_view destination, path, interface, member;
    // Lets the bus start the destination's service when nobody owns it.
    bool autoStart = true;
    bool replyExpected = true;
};

// The bus's own AddMatch, its one argument the rule: no reply wanted.
inline constexpr CallTo kAddMatch{.destination = "org.freedesktop.DBus", .path = "/org/freedesktop/DBus",
                                  .interface = "org.freedesktop.DBus", .member = "AddMatch",
                                  .replyExpected = false};

// A method call with its arguments, the signature taken from them.
std::string MethodCall(std::uint32_t serial, const CallTo& to, std::initializer_list<Arg> args = {},
                       bool little = true);

}  // namespace dbus
