#!/usr/bin/python3
"""What a screen reader hears of one application, read over the AT-SPI bus (libatspi).

atspi-reader.py PID

Reads commands on stdin, one per line, and answers each with one line of JSON on stdout:
  focus     the object of PID that has the keyboard and is on screen: the one the last focus
            event named, once it holds the focused state, else the one found in PID's active
            window (waits for either up to the deadline)
A separate process: an application must never wait for its own answer over the bus.
"""
import json
import os
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

PID = int(sys.argv[1])
SCALE = max(1, int(os.environ.get("HVN_TEST_TIMEOUT_SCALE", "1") or 1))
DEADLINE_S = 20 * SCALE

last_focus = None


def of_app(acc):
    try:
        return acc.get_process_id() == PID
    except GLib.Error:
        return False


def on_focus(event):
    global last_focus
    if event.detail1 == 1 and of_app(event.source):
        last_focus = event.source


def states(acc):
    return sorted(s.value_nick for s in acc.get_state_set().get_states())


def safe(f, default=None):
    try:
        return f()
    except GLib.Error:
        return default


def role(acc):
    # The role itself, as a screen reader takes it (not the name the application gives it).
    r = safe(acc.get_role)
    return r.value_nick.replace("-", " ") if r is not None else ""


def brief(acc):
    return {"role": role(acc), "name": safe(acc.get_name, ""),
            "states": safe(lambda: states(acc), [])}


def children(acc, limit=200):
    n = safe(acc.get_child_count, 0) or 0
    return [c for c in (safe(lambda i=i: acc.get_child_at_index(i)) for i in range(min(n, limit))) if c]


def window_of(acc):
    node = acc
    for _ in range(100):
        parent = safe(node.get_parent)
        if parent is None or role(parent) == "application":
            return node
        node = parent
    return node


def info(acc):
    out = brief(acc)
    out["description"] = safe(acc.get_description, "")
    out["interfaces"] = safe(acc.get_interfaces, [])
    out["relations"] = []
    for rel in safe(acc.get_relation_set, []) or []:
        targets = [brief(rel.get_target(i)) for i in range(rel.get_n_targets())]
        out["relations"].append({"type": rel.get_relation_type().value_nick, "targets": targets})
    if "Text" in out["interfaces"]:
        out["text"] = safe(lambda: Atspi.Text.get_text(acc, 0, -1), "")
    if "Value" in out["interfaces"]:
        out["value"] = safe(lambda: Atspi.Value.get_current_value(acc))
    # The items of a picker's list, as a reader looks for the chosen one.
    if out["role"] == "combo box":
        out["items"] = [brief(item) for child in children(acc) for item in children(child, 60)]
    ext = safe(lambda: acc.get_extents(Atspi.CoordType.SCREEN))
    if ext is not None:
        out["extents"] = [ext.x, ext.y, ext.width, ext.height]
    out["window"] = brief(window_of(acc))
    return out


def search_focus():
    """The focused object found by walking the application's showing windows (a focus given before
    the reader listened sends no event)."""
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if not of_app(app):
            continue
        stack = [w for w in children(app) if "active" in safe(lambda w=w: states(w), [])]
        while stack:
            node = stack.pop()
            st = safe(lambda: states(node), [])
            if "focused" in st and "showing" in st:
                return node
            if "showing" in st or role(node) in ("frame", "window", "dialog"):
                stack.extend(reversed(children(node, 500)))
    return None


def focused():
    global last_focus
    ctx = GLib.MainContext.default()
    end = time.monotonic() + DEADLINE_S
    tick = GLib.timeout_add(50, lambda: True)  # wakes the loop to look at the deadline
    # The focus event names the object at once; only when none comes is the tree searched.
    search_at = time.monotonic() + 1
    searched = False
    try:
        while True:
            while ctx.pending():
                ctx.iteration(False)
            # On screen too: a control's hidden pop-up (a date picker's calendar) may go on
            # claiming the focus after the keyboard has left.
            if last_focus is not None and {"focused", "showing"} <= set(safe(lambda: states(last_focus), [])):
                return info(last_focus)
            if not searched and (last_focus is None or time.monotonic() > search_at):
                searched = True
                found = search_focus()
                if found is not None:
                    last_focus = found
                    continue
            if time.monotonic() > end:
                return {"error": "no object of the application holds the keyboard",
                        "last": info(last_focus) if last_focus is not None else None}
            ctx.iteration(True)
    finally:
        GLib.source_remove(tick)


def main():
    Atspi.init()
    Atspi.set_timeout(10000 * SCALE, 30000 * SCALE)
    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    print(json.dumps({"ready": True}), flush=True)
    buffered = b""
    loop = GLib.MainLoop()

    def on_input(fd, condition):
        nonlocal buffered
        chunk = os.read(fd, 65536)
        if not chunk:
            loop.quit()
            return False
        buffered += chunk
        while b"\n" in buffered:
            line, buffered = buffered.split(b"\n", 1)
            command = line.decode().strip()
            if command == "focus":
                answer = focused()
            else:
                answer = {"error": "unknown command " + command}
            print(json.dumps(answer), flush=True)
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()


if __name__ == "__main__":
    main()
