#!/usr/bin/env python3
"""The desktop portal's settings, as a stand-in on a private bus that
starts it on demand (GDBus, through gi: an implementation of the wire
that is not the program's).

Read answers org.freedesktop.appearance color-scheme = 1, wrapped in one
variant more as older portals do, and NotFound for any other key.
SIGUSR1: says color-scheme changed to 0. Writes its pid to argv[1] first
thing; ends when the bus does.
"""
import os
import signal
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
INTERFACE = "org.freedesktop.portal.Settings"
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


def on_call(_conn, _sender, _path, _interface, method, params, invocation):
    namespace, key = params.unpack()
    if method == "Read" and (namespace, key) == ("org.freedesktop.appearance", "color-scheme"):
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", GLib.Variant("u", 1)),)))
    else:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "Requested setting not found")


def main():
    # Before the name is ours: there by the time anyone hears from us.
    with open(sys.argv[1] + ".new", "w") as f:
        f.write(f"{os.getpid()}\n")
    os.rename(sys.argv[1] + ".new", sys.argv[1])

    loop = GLib.MainLoop()
    # The bus that started us, whatever the environment says otherwise.
    conn = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_STARTER_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    conn.connect("closed", lambda *_: loop.quit())
    info = Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0]
    conn.register_object(PATH, info, on_call, None, None)

    def changed():
        conn.emit_signal(None, PATH, INTERFACE, "SettingChanged",
                         GLib.Variant("(ssv)", ("org.freedesktop.appearance", "color-scheme", GLib.Variant("u", 0))))
        return GLib.SOURCE_CONTINUE

    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, changed)
    Gio.bus_own_name_on_connection(conn, NAME, Gio.BusNameOwnerFlags.NONE, None, lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main()
