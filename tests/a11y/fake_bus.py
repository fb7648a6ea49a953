"""A message bus that is not one, for the hung-bus tests.

fake_bus.py MODE SOCKET
  silent  accepts connections and never says a word
  hello   answers the authentication and Hello, then nothing more
  reader  the same, and once the program embeds itself, says that a screen
          reader listens; then nothing more: its keys go unanswered
Creates SOCKET.ready once it listens; runs until stopped."""
import os
import socket
import struct
import sys
import threading


def pad(b, n):
    return b + b"\0" * (-len(b) % n)


def hello_reply(serial, little):
    e = "<" if little else ">"
    name = b":1.1"
    body = struct.pack(e + "I", len(name)) + name + b"\0"
    # REPLY_SERIAL (5) as u, SIGNATURE (8) as g; each field 8-aligned.
    fields = pad(bytes([5, 1]) + b"u\0" + struct.pack(e + "I", serial), 8)
    fields += bytes([8, 1]) + b"g\0" + bytes([1]) + b"s\0"
    head = (b"l" if little else b"B") + bytes([2, 0, 1]) + struct.pack(e + "III", len(body), 99, len(fields))
    return pad(head + fields, 8) + body


def string(e, s):
    b = s.encode()
    return pad(struct.pack(e + "I", len(b)) + b + b"\0", 4)


def reader_signal(little):
    """EventListenerRegistered(":1.2", "object:state-changed", [])."""
    e = "<" if little else ">"
    body = string(e, ":1.2") + string(e, "object:state-changed") + struct.pack(e + "I", 0)
    fields = b""
    for code, sig, value in ((1, b"o", "/org/a11y/atspi/registry"), (2, b"s", "org.a11y.atspi.Registry"),
                             (3, b"s", "EventListenerRegistered"), (7, b"s", "org.a11y.atspi.Registry")):
        fields = pad(fields, 8) + bytes([code, 1]) + sig + b"\0" + string(e, value).rstrip(b"\0") + b"\0"
    fields = pad(fields, 8) + bytes([8, 1]) + b"g\0" + bytes([4]) + b"ssas\0"
    head = (b"l" if little else b"B") + bytes([4, 1, 1]) + struct.pack(e + "III", len(body), 98, len(fields))
    return pad(head + fields, 8) + body


def serve(conn, mode):
    buf = b""
    authed = False
    while True:
        data = conn.recv(65536)
        if not data:
            return
        buf += data
        while not authed:
            if buf.startswith(b"\0"):
                buf = buf[1:]
            end = buf.find(b"\r\n")
            if end < 0:
                break
            line, buf = buf[:end], buf[end + 2:]
            if line.startswith(b"AUTH"):
                conn.sendall(b"OK 0123456789abcdef0123456789abcdef\r\n")
            elif line.startswith(b"NEGOTIATE_UNIX_FD"):
                conn.sendall(b"AGREE_UNIX_FD\r\n")
            elif line.startswith(b"BEGIN"):
                authed = True
        while authed and len(buf) >= 16:
            little = buf[0:1] == b"l"
            e = "<" if little else ">"
            body_len, serial, fields_len = struct.unpack(e + "III", buf[4:16])
            total = len(pad(b"\0" * (16 + fields_len), 8)) + body_len
            if len(buf) < total:
                break
            msg, buf = buf[:total], buf[total:]
            head = msg[16:16 + fields_len]
            if b"Hello" in head:
                conn.sendall(hello_reply(serial, little))
            elif mode == "reader" and b"Embed" in head:
                conn.sendall(reader_signal(little))
            # Everything else waits for ever.


def main():
    mode, path = sys.argv[1], sys.argv[2]
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.bind(path)
    s.listen(16)
    open(path + ".ready", "w").close()
    held = []
    while True:
        conn, _ = s.accept()
        held.append(conn)  # open, never closed: a hung bus, not a dead one
        if mode != "silent":
            threading.Thread(target=serve, args=(conn, mode), daemon=True).start()


main()
