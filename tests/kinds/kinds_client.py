#!/usr/bin/python3
"""A client of the accessibility bus that reads and operates yt-kinds' check
boxes as a screen reader does, with the helpers of tests/a11y/atspi_client.py.

    kinds_client.py --ready FILE [--typist xdotool|wtype]

It listens before the program starts (made FILE once it does), reads the
form, toggles the check box through its action and through keys typed as a
user would, tries the disabled one, and ends the program through Close's
action. Each check prints "ok - ..." or "FAIL - ..."; the status is the
number of failures (capped).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "a11y"))
import atspi_client as at  # noqa: E402
import pyatspi  # noqa: E402

at.APP = "Kinds"


class Checks:
    """The checked state as announced, as (name, on)."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:checked")

    def on_event(self, event):
        self.seen.append((event.source.name, bool(event.detail1)))

    def wait(self, name, on):
        if at.wait_for(lambda: (name, on) in self.seen):
            return True
        print(f"  announced: {self.seen}", file=sys.stderr)
        return False


def checked(o):
    return "checked" in at.states(o)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ready", required=True)
    parser.add_argument("--typist", choices=("xdotool", "wtype"), default="xdotool")
    args = parser.parse_args()
    announced = Checks()
    open(args.ready, "w").close()
    app = at.find_app()
    if not at.check("the application is on the accessibility bus", app is not None):
        return
    form = at.window(app, "Kinds")
    if not at.check("its window found", form is not None):
        return
    at.equal("the controls, in order", [(c.getRoleName(), c.name) for c in at.children(form)],
             [("check box", "Remember the day"), ("check box", "Locked"), ("push button", "Close")])
    remember, locked, close = at.children(form)
    at.check("the window becomes active", at.wait_for(lambda: "active" in at.states(form)))
    at.check("Remember has the focus", at.wait_for(lambda: "focused" in at.states(remember)), at.states(remember))
    at.check("Remember: focusable, sensitive, not checked",
             {"focusable", "sensitive"} <= at.states(remember) and not checked(remember), at.states(remember))
    at.check("Locked: checked from its description, not sensitive",
             checked(locked) and "sensitive" not in at.states(locked), at.states(locked))
    action = remember.queryAction()
    at.equal("Remember's actions", [action.getName(i) for i in range(action.nActions)], ["click"])
    at.equal("Remember's key", action.getKeyBinding(0), "<Alt>r")

    at.check("its action is taken", action.doAction(0))
    at.check("the action checks it", at.wait_for(lambda: checked(remember)), at.states(remember))
    at.check("announced as checked", announced.wait("Remember the day", True))
    at.press(args, "space")
    at.check("Space unchecks it", at.wait_for(lambda: not checked(remember)), at.states(remember))
    at.check("announced as unchecked", announced.wait("Remember the day", False))
    at.press(args, "alt+r")
    at.check("Alt+R checks it", at.wait_for(lambda: checked(remember)), at.states(remember))

    # The disabled one refuses; actions run in order, so once the next one
    # on Remember has shown, Locked's would have too.
    locked.queryAction().doAction(0)
    action.doAction(0)
    at.check("Remember's action again unchecks it", at.wait_for(lambda: not checked(remember)))
    at.check("Locked's action changed nothing", checked(locked) and ("Locked", False) not in announced.seen,
             announced.seen)

    at.check("Close's action is taken", close.queryAction().doAction(0))


if __name__ == "__main__":
    main()
    sys.exit(min(at.failures, 100))
