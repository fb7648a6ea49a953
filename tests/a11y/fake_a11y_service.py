"""org.a11y.Bus on the session bus, saying accessibility is on, but with
no working accessibility bus behind it.

fake_a11y_service.py mute            GetAddress is never answered
fake_a11y_service.py ADDRESS         GetAddress gives ADDRESS
Prints "ready" once it owns the name."""
import sys

from gi.repository import Gio, GLib

XML = """<node>
  <interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>
  <interface name="org.a11y.Status">
    <property name="IsEnabled" type="b" access="read"/>
    <property name="ScreenReaderEnabled" type="b" access="read"/>
  </interface>
</node>"""
address = sys.argv[1]
held = []


def call(conn, sender, path, iface, method, params, invocation):
    if address == "mute":
        held.append(invocation)  # never answered
    else:
        invocation.return_value(GLib.Variant("(s)", (address,)))


def get(conn, sender, path, iface, name):
    return GLib.Variant("b", name == "IsEnabled")


def acquired(conn, name):
    print("ready", flush=True)


def bus_up(conn, name):
    info = Gio.DBusNodeInfo.new_for_xml(XML)
    for i in info.interfaces:
        conn.register_object("/org/a11y/bus", i, call, get, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.a11y.Bus", Gio.BusNameOwnerFlags.NONE, bus_up, acquired, None)
GLib.MainLoop().run()
