#include "Connection.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace dbus {

namespace {

// Read per call at most: a peer that floods cannot hold the event loop,
// nor pile up messages without bound.
constexpr std::size_t kReadPerCall = 64 * 1024;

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

}  // namespace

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

bool Connection::Connect(const std::string& socket) {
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
    Call({.destination = "org.freedesktop.DBus", .path = "/org/freedesktop/DBus",
          .interface = "org.freedesktop.DBus", .member = "Hello"});
    return true;
}

std::uint32_t Connection::Call(const CallTo& to, std::initializer_list<Arg> args) {
    const std::uint32_t serial = NextSerial();
    if (fd_ >= 0) out_ += MethodCall(serial, to, args);
    return serial;
}

void Connection::Queue(std::string_view bytes) {
    if (fd_ >= 0) out_ += bytes;
}

bool Connection::Flush() {
    while (fd_ >= 0 && !out_.empty()) {
        const ssize_t n = send(fd_, out_.data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            if (errno == EINTR) continue;
            Close();
            return false;
        }
        out_.erase(0, static_cast<std::size_t>(n));
    }
    return fd_ >= 0;
}

std::vector<Message> Connection::Receive() {
    std::vector<Message> got;
    std::size_t budget = kReadPerCall;
    bool gone = false;
    while (fd_ >= 0 && budget > 0) {
        char buf[4096];
        const ssize_t n = recv(fd_, buf, std::min(sizeof buf, budget), MSG_DONTWAIT);
        if (n > 0) {
            in_.append(buf, static_cast<std::size_t>(n));
            budget -= static_cast<std::size_t>(n);
            TakeMessages(got);
            // What is left is one message still coming, or a line of the
            // authentication: neither is ever this long.
            if (in_.size() > max_) Close();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // The bus went away; what it said before still counts.
        gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    if (gone) Close();
    return got;
}

void Connection::TakeMessages(std::vector<Message>& got) {
    if (!authenticated_) {
        const std::size_t eol = in_.find("\r\n");
        if (eol == std::string::npos) return;
        if (in_.compare(0, 3, "OK ") != 0) {
            Close();
            return;
        }
        authenticated_ = true;
        in_.erase(0, eol + 2);
    }
    std::string_view rest(in_);
    Message m;
    for (;;) {
        const Frame f = TakeMessage(rest, m, max_);
        if (f == Frame::Complete) {
            got.push_back(std::move(m));
        } else if (f == Frame::Invalid) {
            Close();
            return;
        } else {
            break;
        }
    }
    in_.erase(0, in_.size() - rest.size());
}

void Connection::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    out_.clear();
    in_.clear();
    authenticated_ = false;
    serial_ = 0;
}

}  // namespace dbus
