#include "StatusWatch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace a11y {

namespace {

constexpr std::size_t kMaxMessage = 1 << 20;

enum : unsigned char { kMethodCall = 1, kMethodReturn = 2, kError = 3, kSignal = 4 };
enum : unsigned char { kNoReplyExpected = 1, kNoAutoStart = 2 };
enum : unsigned char {
    kFieldPath = 1, kFieldInterface = 2, kFieldMember = 3, kFieldErrorName = 4, kFieldReplySerial = 5,
    kFieldDestination = 6, kFieldSender = 7, kFieldSignature = 8, kFieldUnixFds = 9,
};

// D-Bus's own escaping in addresses: %xx for any byte.
std::string Unescape(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '%' && i + 2 < v.size()) {
            out += static_cast<char>(std::strtol(std::string(v.substr(i + 1, 2)).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += v[i];
        }
    }
    return out;
}

// --------------------------------------------------------------- writing

class Writer {
public:
    std::string bytes;
    void Align(std::size_t n) {
        while (bytes.size() % n) bytes += '\0';
    }
    void Byte(unsigned char b) { bytes += static_cast<char>(b); }
    void U32(std::uint32_t v) {
        Align(4);
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void String(std::string_view s) {
        U32(static_cast<std::uint32_t>(s.size()));
        bytes.append(s);
        bytes += '\0';
    }
    void Signature(std::string_view s) {
        Byte(static_cast<unsigned char>(s.size()));
        bytes.append(s);
        bytes += '\0';
    }
    // One header field: code, then a variant of a string-like type.
    void Field(unsigned char code, char type, std::string_view value) {
        Align(8);
        Byte(code);
        Signature(std::string_view(&type, 1));
        if (type == 'g') Signature(value);
        else String(value);
    }
};

// --------------------------------------------------------------- reading

class Reader {
public:
    Reader(std::string_view data, bool little, std::size_t base = 0) : d_(data), little_(little), base_(base) {}
    bool ok = true;
    std::size_t pos = 0;
    void Align(std::size_t n) {
        // Alignment counts from the start of the message.
        while ((base_ + pos) % n) ++pos;
        if (pos > d_.size()) ok = false;
    }
    unsigned char Byte() {
        if (pos + 1 > d_.size()) { ok = false; return 0; }
        return static_cast<unsigned char>(d_[pos++]);
    }
    std::uint32_t U32() {
        Align(4);
        if (pos + 4 > d_.size()) { ok = false; return 0; }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = static_cast<std::uint32_t>(static_cast<unsigned char>(d_[pos + (little_ ? i : 3 - i)]));
            v |= b << (8 * i);
        }
        pos += 4;
        return v;
    }
    std::string String() {
        const std::uint32_t n = U32();
        if (!ok || pos + n + 1 > d_.size()) { ok = false; return {}; }
        std::string s(d_.substr(pos, n));
        pos += n + 1;
        return s;
    }
    std::string Signature() {
        const unsigned char n = Byte();
        if (!ok || pos + n + 1 > d_.size()) { ok = false; return {}; }
        std::string s(d_.substr(pos, n));
        pos += n + 1;
        return s;
    }

private:
    std::string_view d_;
    bool little_;
    std::size_t base_;
};

}  // namespace

bool BridgeForbidden() {
    const char* v = std::getenv("NO_AT_BRIDGE");
    return v && std::atoi(v) == 1;
}

std::optional<std::string> SessionBusSocket(const char* address, const char* runtimeDir) {
    if (address && *address) {
        // "transport:key=value,...;transport:..." - the first one usable.
        std::string_view all(address);
        while (!all.empty()) {
            const std::size_t semi = all.find(';');
            std::string_view one = all.substr(0, semi);
            all = semi == std::string_view::npos ? std::string_view() : all.substr(semi + 1);
            if (one.substr(0, 5) != "unix:") continue;
            std::string_view keys = one.substr(5);
            while (!keys.empty()) {
                const std::size_t comma = keys.find(',');
                std::string_view kv = keys.substr(0, comma);
                keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
                if (kv.substr(0, 5) == "path=") return Unescape(kv.substr(5));
                if (kv.substr(0, 9) == "abstract=") return "@" + Unescape(kv.substr(9));
            }
        }
        // An address was given and none of it is a socket to connect to:
        // autolaunch, tcp and the like are not for a check at start-up.
        return std::nullopt;
    }
    if (runtimeDir && *runtimeDir) {
        std::string path = std::string(runtimeDir) + "/bus";
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return path;
    }
    return std::nullopt;
}

std::optional<std::string> SessionBusSocket() {
    return SessionBusSocket(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"));
}

std::string StatusWatch::MethodCall(std::uint32_t serial, bool noAutoStart, bool noReply,
                                    std::string_view destination, std::string_view path,
                                    std::string_view interface, std::string_view member,
                                    std::string_view signature, std::initializer_list<std::string_view> args) {
    Writer body;
    for (std::string_view a : args) body.String(a);
    Writer m;
    m.Byte('l');
    m.Byte(kMethodCall);
    m.Byte(static_cast<unsigned char>((noAutoStart ? kNoAutoStart : 0) | (noReply ? kNoReplyExpected : 0)));
    m.Byte(1);
    m.U32(static_cast<std::uint32_t>(body.bytes.size()));
    m.U32(serial);
    Writer fields;
    fields.Field(kFieldPath, 'o', path);
    fields.Field(kFieldInterface, 's', interface);
    fields.Field(kFieldMember, 's', member);
    fields.Field(kFieldDestination, 's', destination);
    if (!signature.empty()) fields.Field(kFieldSignature, 'g', signature);
    // The fields were written as if from offset 0; the array starts at 16,
    // which is 8-aligned, so their padding holds.
    m.U32(static_cast<std::uint32_t>(fields.bytes.size()));
    m.bytes += fields.bytes;
    m.Align(8);
    m.bytes += body.bytes;
    return m.bytes;
}

bool StatusWatch::Start(const std::string& socket) {
    Close();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    socklen_t len = 0;
    if (socket.empty() || socket.size() >= sizeof addr.sun_path) return false;
    if (socket[0] == '@') {
        // Abstract: a leading NUL, and the length says where it ends.
        std::memcpy(addr.sun_path + 1, socket.data() + 1, socket.size() - 1);
        len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket.size());
    } else {
        std::memcpy(addr.sun_path, socket.data(), socket.size());
        len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket.size() + 1);
    }
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    // A local connect completes at once or not at all; a bus too busy to
    // take us is no bus for this purpose.
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        Close();
        return false;
    }
    // Authentication and the first messages in one go: the bus reads them
    // in order, and there is nothing to negotiate.
    const std::string uid = std::to_string(getuid());
    std::string hex;
    for (char c : uid) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[(c >> 4) & 0xF];
        hex += digits[c & 0xF];
    }
    out_.assign(1, '\0');
    out_ += "AUTH EXTERNAL " + hex + "\r\nBEGIN\r\n";
    out_ += MethodCall(++serial_, false, false, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus", "Hello", "", {});
    // Told when the status changes, and when its service (re)appears.
    out_ += MethodCall(++serial_, false, true, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus", "AddMatch", "s",
                       {"type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                        "path='/org/a11y/bus',arg0='org.a11y.Status'"});
    out_ += MethodCall(++serial_, false, true, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                       "org.freedesktop.DBus", "AddMatch", "s",
                       {"type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                        "member='NameOwnerChanged',arg0='org.a11y.Bus'"});
    Ask();
    if (!Flush()) {
        Close();
        return false;
    }
    return true;
}

void StatusWatch::Ask() {
    for (auto [serial, property] : {std::pair{&askEnabled_, "IsEnabled"}, std::pair{&askReader_, "ScreenReaderEnabled"}}) {
        *serial = ++serial_;
        // Never started for us: a bus without the service has no reader.
        out_ += MethodCall(*serial, true, false, "org.a11y.Bus", "/org/a11y/bus",
                           "org.freedesktop.DBus.Properties", "Get", "ss", {"org.a11y.Status", property});
    }
    answers_ = 0;
    enabled_ = reader_ = false;
}

bool StatusWatch::Flush() {
    while (!out_.empty()) {
        const ssize_t n = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        out_.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

void StatusWatch::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    out_.clear();
    in_.clear();
    authenticated_ = false;
}

bool StatusWatch::Ready() {
    if (fd_ < 0) return false;
    if (!Flush()) {
        Close();
        return false;
    }
    bool gone = false;
    for (;;) {
        char buf[4096];
        const ssize_t n = recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            in_.append(buf, static_cast<std::size_t>(n));
            if (in_.size() > kMaxMessage + 4096) {
                Close();
                return false;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The bus went away; what it said before still counts.
        gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (!authenticated_) {
        const std::size_t eol = in_.find("\r\n");
        if (eol == std::string::npos) {
            if (gone) Close();
            return false;
        }
        if (in_.compare(0, 3, "OK ") != 0) {
            Close();
            return false;
        }
        authenticated_ = true;
        in_.erase(0, eol + 2);
    }
    while (fd_ >= 0 && NextMessage()) {
    }
    const bool wanted = answers_ == 2 && (enabled_ || reader_);
    if (gone || (fd_ >= 0 && !Flush())) Close();
    return wanted;
}

bool StatusWatch::NextMessage() {
    if (in_.size() < 16) return false;
    const bool little = in_[0] == 'l';
    if (!little && in_[0] != 'B') {
        Close();
        return false;
    }
    Reader head(in_, little);
    head.pos = 1;
    const unsigned char type = head.Byte();
    head.Byte();  // flags
    head.Byte();  // version
    const std::uint32_t bodyLength = head.U32();
    head.U32();  // serial
    const std::uint32_t fieldsLength = head.U32();
    std::size_t bodyStart = 16 + static_cast<std::size_t>(fieldsLength);
    bodyStart = (bodyStart + 7) / 8 * 8;
    if (fieldsLength > kMaxMessage || bodyLength > kMaxMessage) {
        Close();
        return false;
    }
    const std::size_t total = bodyStart + bodyLength;
    if (in_.size() < total) return false;

    std::uint32_t replySerial = 0;
    std::string interface, member, signature;
    Reader fields(std::string_view(in_).substr(0, 16 + fieldsLength), little);
    fields.pos = 16;
    while (fields.ok && fields.pos < 16 + fieldsLength) {
        fields.Align(8);
        if (fields.pos >= 16 + fieldsLength) break;
        const unsigned char code = fields.Byte();
        const std::string t = fields.Signature();
        if (t == "u") {
            const std::uint32_t v = fields.U32();
            if (code == kFieldReplySerial) replySerial = v;
        } else if (t == "s" || t == "o") {
            std::string v = fields.String();
            if (code == kFieldInterface) interface = std::move(v);
            else if (code == kFieldMember) member = std::move(v);
        } else if (t == "g") {
            std::string v = fields.Signature();
            if (code == kFieldSignature) signature = std::move(v);
        } else {
            fields.ok = false;  // no header field has any other type
        }
    }
    if (!fields.ok) {
        Close();
        return false;
    }
    const std::string message = in_.substr(0, total);
    in_.erase(0, total);
    Handle(type, replySerial, interface, member, signature,
           std::string_view(message).substr(bodyStart), little);
    return true;
}

void StatusWatch::Handle(unsigned char type, std::uint32_t replySerial, const std::string& interface,
                         const std::string& member, const std::string& signature, std::string_view body,
                         bool little) {
    if (type == kSignal) {
        if ((interface == "org.freedesktop.DBus.Properties" && member == "PropertiesChanged") ||
            (interface == "org.freedesktop.DBus" && member == "NameOwnerChanged"))
            Ask();  // the answers come back like the first ones
        return;
    }
    if (type != kMethodReturn && type != kError) return;
    bool* value = replySerial == askEnabled_ ? &enabled_ : replySerial == askReader_ ? &reader_ : nullptr;
    if (!value || replySerial == 0) return;
    if (type == kMethodReturn && signature == "v") {
        // The body starts 8-aligned, so alignment inside it is its own.
        Reader r(body, little);
        if (r.Signature() == "b") {
            const std::uint32_t b = r.U32();
            if (r.ok) *value = b != 0;
        }
    }
    ++answers_;
}

}  // namespace a11y
