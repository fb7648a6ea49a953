// The bus's side of one connection, for the tests of the program's D-Bus
// clients: a listening socket of its own (a fresh path, or an abstract
// name), the client's authentication taken, and messages traded by hand.
// No threads: a client's first writes wait in the socket until the bus
// accepts them.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Wire.h"

class FakeBus {
public:
    explicit FakeBus(bool abstract = false) {
        static std::atomic<int> count{0};
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        socklen_t len = 0;
        if (abstract) {
            name_ = "@yt-fake-bus-" + std::to_string(getpid()) + "-" + std::to_string(count++);
            std::memcpy(addr.sun_path + 1, name_.data() + 1, name_.size() - 1);
            len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name_.size());
        } else {
            char dir[] = "/tmp/yt-fake-bus-XXXXXX";
            if (mkdtemp(dir)) dir_ = dir;
            name_ = dir_ + "/bus";
            name_.copy(addr.sun_path, sizeof addr.sun_path - 1);
            len = sizeof addr;
        }
        listen_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listen_, 4) != 0) {
            close(listen_);
            listen_ = -1;
        }
    }
    ~FakeBus() {
        Hangup();
        if (listen_ >= 0) close(listen_);
        if (!dir_.empty()) {
            unlink(name_.c_str());
            rmdir(dir_.c_str());
        }
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

    bool Listening() const { return listen_ >= 0; }
    // What the client connects to: a path, or "@name".
    const std::string& Socket() const { return name_; }

    // Takes the waiting client and what it sent through BEGIN; the rest is
    // its first messages. False when none came within a second.
    bool Accept() {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1) return false;
        client_ = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client_ < 0) return false;
        // Room for what a test sends in one go, before the client reads.
        const int room = 512 * 1024;
        setsockopt(client_, SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
        while (in_.find("BEGIN\r\n") == std::string::npos)
            if (!Fill(1000)) return false;
        const std::size_t end = in_.find("BEGIN\r\n") + 7;
        auth_ = in_.substr(0, end);
        in_.erase(0, end);
        return true;
    }
    const std::string& Auth() const { return auth_; }
    // The bus's answer to the authentication.
    void AuthOk() { Send("OK 0123456789abcdef0123456789abcdef\r\n"); }

    void Send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    void Send(const dbus::Message& m) { Send(dbus::Encode(m)); }

    // The messages the client sent, waiting up to a second for `want` of
    // them.
    std::vector<dbus::Message> Read(std::size_t want) {
        std::vector<dbus::Message> got;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (;;) {
            std::string_view rest(in_);
            dbus::Message m;
            while (dbus::TakeMessage(rest, m) == dbus::Frame::Complete) got.push_back(std::move(m));
            in_.erase(0, in_.size() - rest.size());
            if (got.size() >= want) return got;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Fill(static_cast<int>(left.count()))) return got;
        }
    }

    // Whether the client closed its end (waits up to a second).
    bool ClientClosed() {
        pollfd p{client_, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1) return false;
        char c;
        return recv(client_, &c, 1, MSG_PEEK) == 0;
    }

    void Hangup() {
        if (client_ >= 0) close(client_);
        client_ = -1;
    }

private:
    bool Fill(int timeoutMs) {
        pollfd p{client_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1) return false;
        char buf[4096];
        const ssize_t n = recv(client_, buf, sizeof buf, 0);
        if (n <= 0) return false;
        in_.append(buf, static_cast<std::size_t>(n));
        return true;
    }

    int listen_ = -1, client_ = -1;
    std::string name_, dir_, in_, auth_;
};

// Messages as a bus delivers them, for the client to read.
namespace fake {

inline dbus::Message Reply(std::uint32_t replySerial, std::string signature, std::string body, bool little = true) {
    dbus::Message m;
    m.type = dbus::kMethodReturn;
    m.flags = dbus::kNoReplyExpected;
    m.serial = 1000 + replySerial;
    m.replySerial = replySerial;
    m.sender = ":1.7";
    m.destination = ":1.42";
    m.signature = std::move(signature);
    m.body = std::move(body);
    m.little = little;
    return m;
}

inline dbus::Message Error(std::uint32_t replySerial, std::string name) {
    dbus::Message m = Reply(replySerial, "s", {});
    m.type = dbus::kError;
    m.errorName = std::move(name);
    dbus::Writer w;
    w.String("no answer");
    m.body = w.Take();
    return m;
}

inline dbus::Message Signal(std::string path, std::string interface, std::string member, std::string signature,
                            std::string body, bool little = true) {
    dbus::Message m;
    m.type = dbus::kSignal;
    m.flags = dbus::kNoReplyExpected;
    m.serial = 2000;
    m.sender = ":1.7";
    m.path = std::move(path);
    m.interface = std::move(interface);
    m.member = std::move(member);
    m.signature = std::move(signature);
    m.body = std::move(body);
    m.little = little;
    return m;
}

// The strings of a body of strings ("s", "ss", ...).
inline std::vector<std::string> Strings(const dbus::Message& m) {
    std::vector<std::string> out;
    dbus::Reader r = m.BodyReader();
    for (char c : m.signature)
        if (c == 's') out.push_back(r.String());
    if (!r.AtEnd()) out.push_back("<unreadable>");
    return out;
}

}  // namespace fake
