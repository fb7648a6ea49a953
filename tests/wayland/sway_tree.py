"""The toplevels in sway's tree (swaymsg -t get_tree -r, on stdin), one a line
of NAME=VALUE words, values quoted for the shell where needed:

  app_id title pid id workspace       the window, and where it is
  x y width height                    its content (the client's surface), in
                                      the layout's logical coordinates
  outer_x outer_y outer_width outer_height
                                      all of it: with the title bar and the
                                      borders sway draws around it
  floating focused visible            yes or no
  border                              normal, pixel, csd or none

With an APP_ID argument (or --title TITLE): only the first toplevel with that
app_id (that title), status 1 when there is none; with FIELD arguments after
it, only their values, space-separated, in that order.

Sway 1.7 tells no toplevel's parent, neither here nor to a task bar, and
places a child (an About box) at the output's centre as any floating window:
a window's parent shows nowhere."""
import json
import shlex
import sys

FIELDS = ("app_id title pid id workspace x y width height outer_x outer_y outer_width outer_height "
          "floating focused visible border").split()


def toplevels(node, workspace=None, floating=False):
    if node.get("type") == "workspace":
        workspace = node.get("name")
    if node.get("pid") is not None and node.get("type") in ("con", "floating_con") and not node.get("nodes"):
        yield describe(node, workspace, floating)
    for child in node.get("nodes", []):
        yield from toplevels(child, workspace, floating)
    for child in node.get("floating_nodes", []):
        yield from toplevels(child, workspace, True)


def describe(node, workspace, floating):
    rect, win, deco = node["rect"], node["window_rect"], node["deco_rect"]
    # rect is the container less its title bar; window_rect the content
    # within it; deco_rect the title bar, above rect, relative to the
    # container's parent, so only its height is taken.
    title_h = deco["height"] if node.get("border") == "normal" else 0
    return {
        "app_id": node.get("app_id") or "",
        "title": node.get("name") or "",
        "pid": node.get("pid"),
        "id": node.get("id"),
        "workspace": workspace or "",
        "x": rect["x"] + win["x"],
        "y": rect["y"] + win["y"],
        "width": win["width"],
        "height": win["height"],
        "outer_x": rect["x"],
        "outer_y": rect["y"] - title_h,
        "outer_width": rect["width"],
        "outer_height": rect["height"] + title_h,
        "floating": "yes" if floating else "no",
        "focused": "yes" if node.get("focused") else "no",
        "visible": "yes" if node.get("visible") else "no",
        "border": node.get("border") or "",
    }


def main(argv):
    windows = list(toplevels(json.load(sys.stdin)))
    if len(argv) > 1:
        key, value, fields = "app_id", argv[1], argv[2:]
        if argv[1] == "--title" and len(argv) > 2:
            key, value, fields = "title", argv[2], argv[3:]
        windows = [w for w in windows if w[key] == value][:1]
        if not windows:
            return 1
        unknown = [f for f in fields if f not in FIELDS]
        if unknown:
            print("sway_window: no field %s (fields: %s)" % (", ".join(unknown), " ".join(FIELDS)), file=sys.stderr)
            return 2
        if fields:
            print(" ".join(str(windows[0][f]) for f in fields))
            return 0
    for w in windows:
        print(" ".join("%s=%s" % (f, shlex.quote(str(w[f]))) for f in FIELDS))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
