#!/usr/bin/python3
"""What a screen reader hears of one application: atspi-reader.py's reading, and the events a
screen reader acts on (focus, value, text, name and selection changes), as they come over the
AT-SPI bus.

atspi-listen.py PID

Commands on stdin, one per line, each answered with one line of JSON on stdout:
  focus             as atspi-reader.py: the object that has the keyboard, with its parent
  focused           every object of PID's active window that says it is focused and is on screen
  find NAME         the first object named NAME on screen in PID's windows, with its parent and
                    the number of the parent's children
  mark              forget the events heard so far
  events            the events heard since the last mark
  await KIND NAME   waits (up to the deadline) for an event of KIND (focus, value, text, name,
                    selected, caret) from an object named NAME; answers it with the events since the mark
"""
import importlib.util
import os

_spec = importlib.util.spec_from_file_location(
    "atspi_reader", os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi-reader.py"))
reader = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(reader)

from gi.repository import Atspi  # noqa: E402  (after the reader has asked for Atspi 2.0)

KINDS = {
    "object:state-changed:focused": "focus",
    "object:property-change:accessible-value": "value",
    "object:value-changed": "value",
    "object:text-changed:insert": "text",
    "object:text-changed:delete": "text",
    "object:property-change:accessible-name": "name",
    "object:state-changed:selected": "selected",
    "object:text-caret-moved": "caret",
}

heard = []


def recorded(event):
    kind = next((k for t, k in KINDS.items() if event.type.startswith(t)), None)
    if kind is None or (kind == "focus" and event.detail1 != 1):
        return None
    acc = event.source
    record = {"kind": kind, "type": event.type, "detail1": event.detail1}
    record.update(reader.brief(acc))
    if "Text" in (reader.safe(acc.get_interfaces, []) or []):
        record["text"] = reader.safe(lambda: Atspi.Text.get_text(acc, 0, -1), "")
    if "Value" in (reader.safe(acc.get_interfaces, []) or []):
        record["value"] = reader.safe(lambda: Atspi.Value.get_current_value(acc))
    if kind == "text":
        record["changed"] = str(event.any_data) if event.any_data is not None else ""
    return record


def all_focused():
    reader.pump()
    out = []
    for app in reader.children(Atspi.get_desktop(0)):
        if not reader.of_app(app):
            continue
        stack = [w for w in reader.children(app) if "active" in reader.safe(lambda w=w: reader.states(w), [])]
        while stack:
            node = stack.pop()
            st = reader.safe(lambda: reader.states(node), [])
            if "focused" in st and "showing" in st:
                out.append(reader.info(node))
            if "showing" in st or reader.role(node) in ("frame", "window", "dialog"):
                stack.extend(reversed(reader.children(node, 500)))
    return out


def find(name):
    reader.pump()
    for app in reader.children(Atspi.get_desktop(0)):
        if not reader.of_app(app):
            continue
        stack = list(reversed(reader.children(app)))
        while stack:
            node = stack.pop()
            st = reader.safe(lambda: reader.states(node), [])
            if "showing" not in st and reader.role(node) not in ("frame", "window", "dialog"):
                continue
            if reader.safe(node.get_name, "") == name:
                out = reader.info(node)
                parent = reader.safe(node.get_parent)
                if parent is not None:
                    out["siblings"] = reader.safe(parent.get_child_count, 0)
                return out
            stack.extend(reversed(reader.children(node, 500)))
    return {"error": "nothing on screen is named \"%s\"" % name}


def await_event(kind, name):
    found = reader.wait_for(lambda: next(({"event": r, "events": list(heard)} for r in heard
                                          if r["kind"] == kind and r["name"] == name), None))
    return found or {"error": "no %s event from \"%s\"" % (kind, name), "events": list(heard)}


def answer(command):
    words = command.split(" ", 2)
    if words[0] == "focus":
        return reader.focused()
    if words[0] == "focused":
        return {"focused": all_focused()}
    if words[0] == "find" and len(words) > 1:
        return find(command.split(" ", 1)[1])
    if words[0] == "mark":
        reader.pump()
        heard.clear()
        return {"ok": True}
    if words[0] == "events":
        reader.pump()
        return {"events": list(heard)}
    if words[0] == "await" and len(words) == 3:
        return await_event(words[1], words[2])
    return {"error": "unknown command " + command}


def main():
    reader.serve(answer, KINDS, recorded, [heard])


if __name__ == "__main__":
    main()
