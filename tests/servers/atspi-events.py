#!/usr/bin/python3
"""What a screen reader is told of one application, read over the AT-SPI bus (libatspi): the
focused object as atspi-reader.py reads it, its text as a reader splits it, and the events a reader
listens to.

atspi-events.py PID

Reads commands on stdin, one per line, and answers each with one line of JSON on stdout:
  focus        as atspi-reader.py
  text         the focused object's text, its selected text, and its text as a reader reads it
               by the runs of attributes from offset 0 (Orca joins them to find its language)
  clear        forgets the events heard so far
  await JSON   waits (up to the deadline) for an event like JSON ({"type": ..., "name": ...,
               "role": ..., "data": ...}: each given field equal, "name"/"data" may be a part),
               then answers every event heard since the last clear, and whether one matched
  events       every event heard since the last clear
  tree         the showing objects of the application's active window, depth first
  ancestors    the focused object's ancestors, its parent first, up to its window: each with its
               role, name and description, and "labels", the texts of the showing labels under it
               of three words or more (where a reader finds what to say of a container it enters;
               as Orca, not within a list, table, menu, picker or scroll area)
"""
import importlib.util
import json
import os

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

_spec = importlib.util.spec_from_file_location(
    "atspi_reader", os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi-reader.py"))
reader = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(reader)
safe, role, states, children = reader.safe, reader.role, reader.states, reader.children

EVENTS = ["object:state-changed:focused", "object:state-changed:showing", "object:property-change:accessible-name",
          "object:property-change:accessible-description", "object:text-changed:insert",
          "object:text-changed:delete", "object:children-changed:add", "object:announcement",
          "object:state-changed:selected", "object:state-changed:checked", "window:activate"]
heard = []


def recorded(event):
    source = event.source
    data = event.any_data if isinstance(event.any_data, (str, int)) else None
    return {"type": event.type, "detail1": event.detail1, "role": role(source),
            "name": safe(source.get_name, ""), "description": safe(source.get_description, ""),
            "data": data}


def text_of(acc):
    out = reader.info(acc)
    if "Text" not in out.get("interfaces", []):
        return out
    n = safe(lambda: Atspi.Text.get_character_count(acc), 0) or 0
    selected = []
    for i in range(safe(lambda: Atspi.Text.get_n_selections(acc), 0) or 0):
        r = safe(lambda i=i: Atspi.Text.get_selection(acc, i))
        if r is not None:
            selected.append(safe(lambda: Atspi.Text.get_text(acc, r.start_offset, r.end_offset), ""))
    out["selected"] = selected
    # As Orca cuts a line to find its language: the runs from offset 0, those alike joined.
    runs = []
    offset = 0
    while offset < n and len(runs) <= n:
        r = safe(lambda: Atspi.Text.get_attribute_run(acc, offset, False))
        if r is None:
            break
        attrs, start, end = r if isinstance(r, tuple) else (None, r.start_offset, r.end_offset)
        attrs = dict(attrs or {})
        if runs and runs[-1][2] == attrs:
            runs[-1][1] = end
        else:
            runs.append([max(start, offset), end, attrs])
        offset = max(end, offset + 1)
    out["read"] = "".join(safe(lambda s=s, e=e: Atspi.Text.get_text(acc, s, e), "") for s, e, _ in runs)
    return out


def matches(event, want):
    for key, value in want.items():
        got = event.get(key)
        if key in ("name", "data") and isinstance(value, str):
            if not isinstance(got, str) or value not in got:
                return False
        elif got != value:
            return False
    return True


def await_event(want):
    found = reader.wait_for(lambda: {"found": True, "events": heard} if any(matches(e, want) for e in heard) else None)
    return found or {"found": False, "events": heard}


def tree():
    out = []
    for app in children(Atspi.get_desktop(0)):
        if not reader.of_app(app):
            continue
        for w in children(app):
            if "active" not in safe(lambda w=w: states(w), []):
                continue
            stack = [(w, 0)]
            while stack:
                node, depth = stack.pop()
                b = reader.brief(node)
                if "showing" not in b["states"] and depth > 0:
                    continue
                b["depth"] = depth
                b["description"] = safe(node.get_description, "")
                out.append(b)
                stack.extend((c, depth + 1) for c in reversed(children(node, 500)))
    return out


# Containers whose labels a reader leaves to the keyboard's visit.
SKIPPED = {"combo box", "list box", "menu", "menu bar", "scroll pane", "split pane", "table", "tree",
           "tree table"}


def labels_under(acc):
    out = []
    stack = list(reversed(children(acc, 500)))
    while stack:
        node = stack.pop()
        r = role(node)
        if "showing" not in safe(lambda: states(node), []) or r in SKIPPED:
            continue
        if r in ("label", "static"):
            text = safe(node.get_name, "") or safe(lambda: Atspi.Text.get_text(node, 0, -1), "") or ""
            if len(text.split()) >= 3:
                out.append(text)
        stack.extend(reversed(children(node, 500)))
    return out


def ancestors():
    f = reader.focused()
    if "error" in f:
        return f
    out = []
    node = safe(reader.last_focus.get_parent)
    while node is not None and role(node) != "application":
        out.append({"role": role(node), "name": safe(node.get_name, ""),
                    "description": safe(node.get_description, ""), "labels": labels_under(node)})
        if role(node) in ("frame", "window", "dialog"):
            break
        node = safe(node.get_parent)
    return {"focus": f, "ancestors": out}


def answer(line):
    command, _, arg = line.partition(" ")
    if command == "focus":
        return reader.focused()
    if command == "text":
        f = reader.focused()
        return text_of(reader.last_focus) if "error" not in f else f
    if command == "clear":
        heard.clear()
        return {"cleared": True}
    if command == "await":
        return await_event(json.loads(arg))
    if command == "events":
        return {"events": heard}
    if command == "tree":
        return {"tree": tree()}
    if command == "ancestors":
        return ancestors()
    return {"error": "unknown command " + command}


def main():
    reader.serve(answer, EVENTS, recorded, [heard])


if __name__ == "__main__":
    main()
