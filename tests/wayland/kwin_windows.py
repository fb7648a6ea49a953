"""The windows KWin manages, from kwin.sh's script (one JSON object a line
on stdin), one a line of NAME=VALUE words, values quoted for the shell where
needed:

  id app_id title pid             the window (id: KWin's, for kwin_shot)
  x y width height                its surface, in KWin's logical coordinates
  outer_x outer_y outer_width outer_height
                                  all of it, with what KWin draws around it
  active modal minimized          yes or no
  parent                          the id of the window it belongs to (an
                                  About box's main window), or -

With an APP_ID argument (or --title TITLE): only the first window with that
app_id (that title), status 1 when there is none; with FIELD arguments after
it, only their values, space-separated, in that order."""
import json
import shlex
import sys

FIELDS = ("id app_id title pid x y width height outer_x outer_y outer_width outer_height "
          "active modal minimized parent").split()


def number(v):
    # KWin's geometry is of reals: whole numbers print as such.
    return str(int(v)) if float(v).is_integer() else str(v)


def fields(w):
    s, f = w["surface"], w["frame"]
    yes = lambda b: "yes" if b else "no"
    return {
        "id": w["id"], "app_id": w["app_id"] or "", "title": w["title"] or "", "pid": str(w["pid"]),
        "x": number(s["x"]), "y": number(s["y"]), "width": number(s["width"]), "height": number(s["height"]),
        "outer_x": number(f["x"]), "outer_y": number(f["y"]),
        "outer_width": number(f["width"]), "outer_height": number(f["height"]),
        "active": yes(w["active"]), "modal": yes(w["modal"]), "minimized": yes(w["minimized"]),
        "parent": w["parent"] or "-",
    }


def main(argv):
    windows = [fields(json.loads(line)) for line in sys.stdin if line.strip()]
    if not argv:
        for w in windows:
            print(" ".join("%s=%s" % (k, shlex.quote(w[k])) for k in FIELDS))
        return 0
    key, value, wanted = "app_id", argv[0], argv[1:]
    if argv[0] == "--title":
        if len(argv) < 2:
            sys.exit("kwin_window: --title takes a title")
        key, value, wanted = "title", argv[1], argv[2:]
    unknown = [f for f in wanted if f not in FIELDS]
    if unknown:
        sys.exit("kwin_window: no field %s" % " ".join(unknown))
    for w in windows:
        if w[key] == value:
            print(" ".join(w[f] for f in wanted) if wanted else
                  " ".join("%s=%s" % (k, shlex.quote(w[k])) for k in FIELDS))
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
