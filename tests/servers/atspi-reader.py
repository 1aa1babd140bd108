#!/usr/bin/python3
"""What a screen reader hears of one application, read over the AT-SPI bus (libatspi).

atspi-reader.py PID

Reads commands on stdin, one per line, and answers each with one line of JSON on stdout:
  focus     the object of PID that has the keyboard and is on screen (with its parent): the one
            the last focus event named, once it holds the focused state, else the one found in
            PID's active window (waits for either up to the deadline)
  heard     the events of PID a screen reader listens to (focus and other states, text changes,
            caret and text selection, selection, value, name and description changes,
            announcements) since the last "heard": a list of {type, role, name, data, detail1, detail2}
  secret S  what of the password S went out: every event of PID since the last "secret" that
            carries letters of S (a text change holding any of them, anything else holding a run
            of three), and every text query of each password field of PID's active window that
            gives anything but its mask: {"leaks": [...], "fields": n}
  windows   PID's showing windows: {"windows": [{name, extents, texts, scrolls}]}, with what each
            shows: the names and texts of its objects ({role, text, extents}) and its scroll bars
            ({within, minimum, maximum, value, extents})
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
heard = []       # (type, source, data, detail1, detail2) since the last "heard"
for_secret = []  # the same since the last "secret"

# What a password field may show of its letters.
MASK = set("*\u2022\u25cf\u2219\u00b7")
# The events a screen reader (Orca) listens to.
EVENTS = ["object:state-changed", "object:text-changed", "object:text-caret-moved",
          "object:text-selection-changed", "object:text-attributes-changed", "object:selection-changed",
          "object:value-changed", "object:property-change", "object:active-descendant-changed",
          "object:announcement", "object:attributes-changed", "window:activate"]


def of_app(acc):
    try:
        return acc.get_process_id() == PID
    except GLib.Error:
        return False


def on_focus(event):
    global last_focus
    if event.detail1 == 1 and of_app(event.source):
        last_focus = event.source


def recorded(event):
    # Only what the event itself carries is read here: the application may be busy, and asking it
    # waits. Its source is read when asked for.
    data = event.any_data if isinstance(event.any_data, str) else None
    return (event.type, event.source, data, event.detail1, event.detail2)


def record_events(types, record, into):
    """Listens for events of `types`: of each event of PID that `record` makes something of, the
    record goes to every list of `into`. A focus event also tells focused() where the keyboard is.
    The listener is returned, to be kept."""
    def on_event(event):
        if event.type.startswith("object:state-changed:focused"):
            on_focus(event)
        if not of_app(event.source):
            return
        r = record(event)
        if r is not None:
            for kept in into:
                kept.append(r)

    listener = Atspi.EventListener.new(on_event)
    for kind in types:
        listener.register(kind)
    return listener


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
    out["extents"] = extents(acc)
    # What holds it: a tab's list, an option's group.
    parent = safe(acc.get_parent)
    if parent is not None:
        out["parent"] = brief(parent)
    window = window_of(acc)
    out["window"] = brief(window)
    out["window"]["extents"] = extents(window)
    return out


def extents(acc):
    ext = safe(lambda: acc.get_extents(Atspi.CoordType.SCREEN))
    return [ext.x, ext.y, ext.width, ext.height] if ext is not None else []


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


def described(record):
    type_, source, data, d1, d2 = record
    return {"type": type_, "role": role(source), "name": safe(source.get_name, ""), "data": data,
            "detail1": d1, "detail2": d2}


def take_heard():
    pump()
    out = [described(r) for r in heard]
    heard.clear()
    return out


def pump():
    ctx = GLib.MainContext.default()
    while ctx.pending():
        ctx.iteration(False)


def wait_for(found):
    """Runs the loop until found() gives something, which is returned; None at the deadline."""
    ctx = GLib.MainContext.default()
    end = time.monotonic() + DEADLINE_S
    tick = GLib.timeout_add(50, lambda: True)  # wakes the loop to look at the deadline
    try:
        while True:
            pump()
            out = found()
            if out is not None:
                return out
            if time.monotonic() > end:
                return None
            ctx.iteration(True)
    finally:
        GLib.source_remove(tick)


def carries(text, secret, whole_letters):
    """Whether text gives away letters of the secret: with the mask and blanks taken out, a piece of
    the secret (an event of a change: one letter typed is one letter given) or any run of three."""
    if not text:
        return False
    bare = "".join(c for c in text if c not in MASK and not c.isspace())
    if whole_letters:
        return any(c in secret for c in bare)
    return any(secret[i:i + 3] in bare for i in range(len(secret) - 2))


def password_fields():
    desktop = Atspi.get_desktop(0)
    out = []
    for app in children(desktop):
        if not of_app(app):
            continue
        stack = [w for w in children(app) if "active" in safe(lambda w=w: states(w), [])]
        while stack:
            node = stack.pop()
            if role(node) == "password text":
                out.append(node)
            stack.extend(children(node, 500))
    return out


def text_queries(acc):
    """Every way a reader asks a field for its text."""
    n = safe(lambda: Atspi.Text.get_character_count(acc), 0) or 0
    answers = [("text", safe(lambda: Atspi.Text.get_text(acc, 0, -1), ""))]
    for offset in range(n + 1):
        for kind in (Atspi.TextGranularity.CHAR, Atspi.TextGranularity.WORD, Atspi.TextGranularity.LINE):
            r = safe(lambda: Atspi.Text.get_string_at_offset(acc, offset, kind))
            answers.append(("string at %d" % offset, r.content if r is not None else ""))
        for boundary in (Atspi.TextBoundaryType.CHAR, Atspi.TextBoundaryType.WORD_START,
                         Atspi.TextBoundaryType.LINE_START):
            for name, f in (("at", Atspi.Text.get_text_at_offset), ("before", Atspi.Text.get_text_before_offset),
                            ("after", Atspi.Text.get_text_after_offset)):
                r = safe(lambda f=f: f(acc, offset, boundary))
                answers.append(("text %s %d" % (name, offset), r.content if r is not None else ""))
        c = safe(lambda: Atspi.Text.get_character_at_offset(acc, offset), 0) or 0
        answers.append(("character at %d" % offset, chr(c) if 0 < c < 0x110000 else ""))
    answers.append(("selection", safe(lambda: Atspi.Text.get_text(acc, *selection_of(acc)), "")))
    return answers


def selection_of(acc):
    r = Atspi.Text.get_selection(acc, 0)
    return (r.start_offset, r.end_offset)


def leaks_of(secret):
    leaks = []
    # The queries go first: their answers come after every event the application sent before them.
    fields = password_fields()
    for field in fields:
        for what, answer in text_queries(field):
            if carries(answer, secret, True):
                leaks.append({"query": what, "name": safe(field.get_name, ""), "data": answer})
        if carries(safe(field.get_description, ""), secret, False):
            leaks.append({"query": "description", "name": safe(field.get_name, "")})
    pump()
    for record in for_secret:
        type_, source, data, _, _ = record
        is_change = type_.startswith("object:text-changed")
        if carries(data, secret, is_change):
            leaks.append(described(record))
    for_secret.clear()
    return {"leaks": leaks, "fields": len(fields)}


def serve(answer, types, record, into):
    """Listens as record_events(), then answers each line of stdin with answer(line) as one line of
    JSON on stdout, till stdin ends."""
    Atspi.init()
    Atspi.set_timeout(10000 * SCALE, 30000 * SCALE)
    listener = record_events(types, record, into)  # noqa: F841  (listens while it lives)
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
            print(json.dumps(answer(line.decode().strip())), flush=True)
        return True

    GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, on_input)
    loop.run()


def shown_windows():
    """PID's showing windows, each with its extents, the names and texts of its showing objects and
    its showing scroll bars (with `within`: the names of the objects around the bar, innermost
    first)."""
    out = []
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if not of_app(app):
            continue
        for window in children(app):
            if "showing" not in safe(lambda: states(window), []):
                continue
            texts, bars = [], []
            stack = [(window, [])]
            while stack:
                node, around = stack.pop()
                if node is not window and "showing" not in safe(lambda: states(node), []):
                    continue
                r = role(node)
                if r == "scroll bar":
                    bars.append({"within": around, "extents": extents(node),
                                 "minimum": safe(lambda: Atspi.Value.get_minimum_value(node), 0),
                                 "maximum": safe(lambda: Atspi.Value.get_maximum_value(node), 0),
                                 "value": safe(lambda: Atspi.Value.get_current_value(node), 0)})
                    continue
                name = safe(node.get_name, "")
                said = name
                if r in ("label", "text", "paragraph", "static") and "Text" in safe(node.get_interfaces, []):
                    said = safe(lambda: Atspi.Text.get_text(node, 0, -1), "") or name
                if said:
                    texts.append({"role": r, "text": said, "extents": extents(node)})
                stack.extend((c, [name] + around) for c in reversed(children(node, 500)))
            out.append({"name": safe(window.get_name, ""), "extents": extents(window), "texts": texts,
                        "scrolls": bars})
    return out


def answer(command):
    if command == "focus":
        return focused()
    if command == "heard":
        return {"events": take_heard()}
    if command.startswith("secret "):
        return leaks_of(command[len("secret "):])
    if command == "windows":
        pump()
        return {"windows": shown_windows()}
    return {"error": "unknown command " + command}


def main():
    # The state-changed events take in the focus events as well.
    serve(answer, EVENTS, recorded, [heard, for_secret])


if __name__ == "__main__":
    main()
