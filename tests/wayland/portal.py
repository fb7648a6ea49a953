#!/usr/bin/env python3
"""The desktop portal's appearance settings, as a stand-in on the session
bus (GDBus, through gi: an implementation of the wire that is not the
program's), for a test that needs what Debian 12's portal lacks: contrast.

    portal.py STATE READY [DELAY]

STATE holds "SCHEME CONTRAST" (color-scheme 0 none, 1 dark, 2 light;
contrast 0 none, 1 high), read at start and again on SIGHUP, when each key
that changed is announced by SettingChanged. READY is made once the name
is owned, and again once a SIGHUP's state is in force. DELAY: each call
answered that many seconds late, or, "never", left unanswered for ever (a
hung portal). Ends when the bus does, or on SIGTERM.
"""
import signal
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
NAMESPACE = "org.freedesktop.appearance"
XML = f"""<node><interface name="{INTERFACE}">
  <method name="Read">
    <arg type="s" name="namespace" direction="in"/>
    <arg type="s" name="key" direction="in"/>
    <arg type="v" name="value" direction="out"/>
  </method>
  <signal name="SettingChanged">
    <arg type="s" name="namespace"/><arg type="s" name="key"/><arg type="v" name="value"/>
  </signal>
</interface></node>"""


def read_state(path):
    with open(path) as f:
        scheme, contrast = (int(v) for v in f.read().split())
    return {"color-scheme": scheme, "contrast": contrast}


def main():
    state_file, ready = sys.argv[1], sys.argv[2]
    delay = sys.argv[3] if len(sys.argv) > 3 else "0"
    values = read_state(state_file)
    loop = GLib.MainLoop()
    conn = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    conn.set_exit_on_close(False)
    conn.connect("closed", lambda *_: loop.quit())

    held = []  # the calls left unanswered, kept alive

    def on_call(_conn, _sender, _path, _interface, method, params, invocation):
        if delay == "never":
            held.append(invocation)
        elif float(delay) > 0:
            GLib.timeout_add(int(float(delay) * 1000),
                             lambda: answer(method, params, invocation) or GLib.SOURCE_REMOVE)
        else:
            answer(method, params, invocation)

    def answer(method, params, invocation):
        namespace, key = params.unpack()
        if method == "Read" and namespace == NAMESPACE and key in values:
            # As portals of version 1 answer: the value in one variant more.
            invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", values[key])),)))
        else:
            invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")

    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    conn.register_object(PATH, info, on_call, None, None)

    def reread():
        for key, value in read_state(state_file).items():
            if values[key] != value:
                values[key] = value
                conn.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                                 GLib.Variant("(ssv)", (NAMESPACE, key, GLib.Variant("u", value))))
        conn.flush_sync(None)
        open(ready, "w").close()
        return GLib.SOURCE_CONTINUE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGHUP, reread)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: loop.quit() or GLib.SOURCE_REMOVE)
    Gio.bus_own_name_on_connection(conn, NAME, Gio.BusNameOwnerFlags.NONE,
                                   lambda *_: open(ready, "w").close(), lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
