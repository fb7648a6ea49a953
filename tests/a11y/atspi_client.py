#!/usr/bin/python3
"""A client of the accessibility bus that reads and operates Yeartally as a
screen reader does: through AT-SPI alone, never through X.

    atspi_client.py operate --date '1 / 5 / 2027' --day 5 [--origin FILE] [--ready FILE] [--toolkit NAME]
    atspi_client.py keys [--typist xdotool|wtype]
    atspi_client.py listen --ready FILE --stop FILE
    atspi_client.py find

Each check prints "ok - ..." or "FAIL - ..."; the status is the number of
failures (capped). `operate` also prints the tree it read, lines starting
with "# ".
"""
import argparse
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

APP = "Yeartally"
ABOUT = "About Yeartally v 1.0"
failures = 0


def check(name, ok, detail=""):
    global failures
    if ok:
        print(f"ok - {name}")
    else:
        failures += 1
        print(f"FAIL - {name}" + (f": {detail}" if detail else ""), file=sys.stderr)
    return ok


def equal(name, got, want):
    return check(name, got == want, f"expected {want!r}, got {got!r}")


def pump():
    """Lets the client's side of the bus deliver what has come."""
    ctx = GLib.MainContext.default()
    while ctx.iteration(False):
        pass


def wait_for(predicate, timeout=10.0):
    """The predicate's first true value, or None after the time-out."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = predicate()
        except GLib.Error:
            value = None
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(0.05)


def children(o):
    """The children there are now: one that goes between the count and the
    asking (a window closing) is left out."""
    return [c for c in (o.getChildAtIndex(i) for i in range(o.childCount)) if c is not None]


def states(o):
    return {pyatspi.stateToString(s) for s in o.getState().getStates()}


def find_app(timeout=20.0):
    def app():
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and a.name == APP:
                return a
        return None

    return wait_for(app, timeout)


def window(app, name, timeout=10.0):
    return wait_for(lambda: next((w for w in children(app) if w.name == name), None), timeout)


def shown_windows(app):
    return sorted(w.name for w in children(app))


def interface(o, query):
    try:
        return query(o)
    except NotImplementedError:
        return None


def describe(o, depth=0):
    """One line per object: role, name, what its interfaces say, states."""
    parts = [o.getRoleName(), repr(o.name)]
    text = interface(o, pyatspi.Accessible.queryText)
    if text:
        parts.append(f"text={text.getText(0, -1)!r}")
    action = interface(o, pyatspi.Accessible.queryAction)
    if action:
        parts.append("actions=" + ",".join(f"{action.getName(i)}:{action.getKeyBinding(i)}"
                                           for i in range(action.nActions)))
    image = interface(o, pyatspi.Accessible.queryImage)
    if image:
        parts.append("image=%dx%d" % tuple(image.getImageSize()))
    component = interface(o, pyatspi.Accessible.queryComponent)
    if component:
        parts.append("at=%d,%d,%dx%d" % tuple(component.getExtents(pyatspi.DESKTOP_COORDS)))
    keep = {"active", "focused", "focusable", "modal", "sensitive", "showing", "is default", "resizable"}
    parts.append("[" + " ".join(sorted(states(o) & keep)) + "]")
    lines = ["  " * depth + " ".join(parts)]
    for c in children(o):
        lines += describe(c, depth + 1)
    return lines


class Events:
    """What the program announced, as (event type, role, name)."""

    KINDS = ("window:activate", "window:deactivate", "window:create", "window:destroy",
             "object:state-changed:focused")

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.on_event, *self.KINDS)

    def on_event(self, event):
        if event.type.startswith("object:state-changed") and not event.detail1:
            return
        try:
            self.seen.append((event.type, event.source.getRoleName(), event.source.name))
        except GLib.Error as e:
            self.seen.append((event.type, None, str(e)))

    def wait(self, kind, role, name, timeout=10.0):
        if wait_for(lambda: (kind, role, name) in self.seen, timeout):
            return True
        print(f"  events seen: {self.seen}", file=sys.stderr)
        return False

    def clear(self):
        pump()
        self.seen.clear()


def labels_in(o):
    return [c for c in children(o) if c.getRole() == pyatspi.ROLE_LABEL]


def buttons_in(o):
    return [c for c in children(o) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]


def operate(args):
    # Listening from the start, as a screen reader that runs already.
    events = Events()
    if args.ready:
        open(args.ready, "w").close()
    app = find_app()
    if not check("the application is on the accessibility bus", app is not None):
        return
    equal("application role", app.getRoleName(), "application")
    equal("toolkit", app.toolkitName, args.toolkit)
    equal("only the main window is shown", shown_windows(app), [APP])
    main = window(app, APP)
    if not check("main window found", main is not None):
        return
    equal("main window role", main.getRoleName(), "frame")
    check("main window becomes active", wait_for(lambda: "active" in states(main)))
    # It was active and focused before the module came; the bridge
    # listens only once it knows of a listener: said again then.
    check("announced as active", events.wait("window:activate", "frame", APP))
    check("focus announced on Exit", events.wait("object:state-changed:focused", "push button", "Exit"))

    kinds = [(c.getRoleName(), c.name) for c in children(main)]
    equal("main window's controls", kinds, [
        ("label", f"Today's Date:  {args.date}"), ("label", f"Yeartally:  {args.day}"),
        ("push button", "Exit"), ("push button", "About")])
    for label in labels_in(main):
        text = label.queryText()
        equal(f"text of {label.name!r}", text.getText(0, -1), label.name)
        equal(f"length of {label.name!r}", text.characterCount, len(label.name))
    words = labels_in(main)[0].queryText()
    equal("a word of the date label", words.getTextAtOffset(2, pyatspi.TEXT_BOUNDARY_WORD_START)[0], "Today's ")
    exit_button, about_button = buttons_in(main)
    for button, key in ((exit_button, "<Alt>x"), (about_button, "<Alt>a")):
        action = button.queryAction()
        equal(f"{button.name}'s action", [action.getName(i) for i in range(action.nActions)], ["click"])
        equal(f"{button.name}'s key", action.getKeyBinding(0), key)
    check("Exit has the focus", wait_for(lambda: "focused" in states(exit_button)), states(exit_button))
    check("About has not", "focused" not in states(about_button))
    if args.origin:
        wait_for(lambda: os.path.exists(args.origin))
        with open(args.origin) as f:
            x, y = (int(v) for v in f.read().split())
        equal("Exit where the window system put it", tuple(exit_button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)),
              (x + 48, y + 80, 75, 25))
        equal("Exit in window coordinates",
              tuple(exit_button.queryComponent().getExtents(pyatspi.WINDOW_COORDS))[:2], (48, 80))
    for line in describe(app):
        print("# " + line)

    events.clear()
    check("About's action is taken", about_button.queryAction().doAction(0))
    about = window(app, ABOUT)
    if not check("the About box opens", about is not None):
        return
    equal("About box role", about.getRoleName(), "dialog")
    check("the About box is modal", "modal" in states(about), states(about))
    check("announced as opened", events.wait("window:create", "dialog", ABOUT))
    check("announced as active", events.wait("window:activate", "dialog", ABOUT))
    check("focus announced on OK", events.wait("object:state-changed:focused", "push button", "OK"))
    check("the main window is no longer active", wait_for(lambda: "active" not in states(main)))
    for line in describe(about):
        print("# " + line)

    kinds = [(c.getRoleName(), c.name) for c in children(about)]
    equal("About box's controls", [k[0] for k in kinds], ["image", "push button", "panel"])
    image, ok_button, panel = children(about)
    equal("picture's name", image.name, "Yeartally banner")
    equal("picture's size", tuple(image.queryImage().getImageSize()), (306, 142))
    equal("OK's name", ok_button.name, "OK")
    equal("OK's key", ok_button.queryAction().getKeyBinding(0), "<Alt>o")
    check("OK is the default button", "is default" in states(ok_button), states(ok_button))
    lines = labels_in(panel)
    equal("the panel holds two lines", len(lines), 2)
    if len(lines) == 2:
        credit, contact = (line.queryText().getText(0, -1) for line in lines)
        check("the credit line has text", credit.strip() != "" and credit == lines[0].name, credit)
        check("the contact line", contact.startswith("Comments? Suggestions?  E-mail me at:  ")
              and "@" in contact, contact)

    # Modality holds over the bus too. The bridge answers before the
    # action runs, so what refused actions did shows only later: had they
    # run, Exit would end the program and About fail on a shown box.
    check("Exit is insensitive behind the box", "sensitive" not in states(exit_button), states(exit_button))
    exit_button.queryAction().doAction(0)
    about_button.queryAction().doAction(0)

    events.clear()
    check("OK's action is taken", ok_button.queryAction().doAction(0))
    check("the About box closes", wait_for(lambda: shown_windows(app) == [APP]), shown_windows(app))
    check("Exit and About pressed behind the box did nothing",
          wait_for(lambda: "active" in states(main)) and find_app(1) is not None and shown_windows(app) == [APP])
    check("announced as closed", events.wait("window:destroy", "dialog", ABOUT))
    check("the main window is active again", events.wait("window:activate", "frame", APP))
    check("focus announced on Exit again", events.wait("object:state-changed:focused", "push button", "Exit"))
    check("Exit is sensitive again", "sensitive" in states(exit_button))

    # The same box again, with the same content.
    check("About's action again", about_button.queryAction().doAction(0))
    again = window(app, ABOUT)
    check("the About box opens again", again is not None)
    if again:
        equal("with the same controls", [(c.getRoleName(), c.name) for c in children(again)], kinds)
        check("OK again", children(again)[1].queryAction().doAction(0))
        check("and it closes again", wait_for(lambda: shown_windows(app) == [APP]))

    check("Exit's action is taken", exit_button.queryAction().doAction(0))


def press(args, combo):
    """Types a key as a user would: through X, or a Wayland virtual keyboard."""
    if args.typist == "wtype":
        *mods, key = combo.split("+")
        words = [w for m in mods for w in ("-M", m)] + (["-k", key] if len(key) > 1 else [key])
        words += [w for m in mods for w in ("-m", m)]
        subprocess.run(["wtype", "-s", "100"] + words, check=True)
    else:
        subprocess.run(["xdotool", "key", "--clearmodifiers", combo], check=True)


def keys(args):
    app = find_app()
    if not check("the application is on the accessibility bus", app is not None):
        return
    main = window(app, APP)
    check("main window becomes active", wait_for(lambda: "active" in states(main)))
    about_button = buttons_in(main)[1]
    seen = []

    def take(event):
        seen.append((event.id, event.modifiers, event.type))
        return True  # consumed: the program must not act on it

    # Every key pressed with Alt held goes to this listener first.
    alt = 1 << pyatspi.MODIFIER_ALT
    pyatspi.Registry.registerKeystrokeListener(take, mask=alt, kind=(pyatspi.KEY_PRESSED_EVENT,),
                                               synchronous=True, preemptive=True)
    pump()
    press(args, "alt+a")
    check("the screen reader is offered Alt+A", wait_for(lambda: any(k[0] == ord("a") for k in seen)), seen)
    # Keys are handled in order: once Tab has moved the focus, Alt+A was
    # either acted on or not.
    press(args, "Tab")
    check("Tab, not taken, reaches the program", wait_for(lambda: "focused" in states(about_button)))
    equal("Alt+A, taken, does nothing", shown_windows(app), [APP])

    pyatspi.Registry.deregisterKeystrokeListener(take, mask=alt, kind=(pyatspi.KEY_PRESSED_EVENT,))
    pump()
    press(args, "alt+a")
    check("Alt+A, not taken, opens the About box", window(app, ABOUT) is not None)
    press(args, "Return")
    check("Enter closes it", wait_for(lambda: shown_windows(app) == [APP]))


def listen(args):
    """Stays on the bus as an idle screen reader does, until told to go."""
    Events()
    pyatspi.Registry.registerKeystrokeListener(lambda event: False, mask=list(range(16)),
                                               kind=(pyatspi.KEY_PRESSED_EVENT,))
    check("the application is on the accessibility bus", find_app() is not None)
    open(args.ready, "w").close()
    wait_for(lambda: os.path.exists(args.stop), timeout=600)


def find(args):
    check("the application is on the accessibility bus", find_app(args.timeout) is not None)


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="what", required=True)
    p = sub.add_parser("operate")
    p.add_argument("--date", required=True)
    p.add_argument("--day", required=True)
    p.add_argument("--origin", help="a file the main window's client origin is written to: X Y")
    p.add_argument("--ready", help="a file made once the client listens")
    p.add_argument("--toolkit", default="FLTK", help="the toolkit the application names")
    p = sub.add_parser("keys")
    p.add_argument("--typist", choices=("xdotool", "wtype"), default="xdotool")
    p = sub.add_parser("listen")
    p.add_argument("--ready", required=True)
    p.add_argument("--stop", required=True)
    p = sub.add_parser("find")
    p.add_argument("--timeout", type=float, default=20.0)
    args = parser.parse_args()
    {"operate": operate, "keys": keys, "listen": listen, "find": find}[args.what](args)
    sys.exit(min(failures, 100))


if __name__ == "__main__":
    main()
