#!/usr/bin/python3
"""Every event one application sends that a screen reader (Orca) listens to, in order, read over
the AT-SPI bus (libatspi): what fills a reader's queue while a window comes up.

atspi-flood.py PID

Reads commands on stdin, one per line, and answers each with one line of JSON on stdout:
  clear        forgets the events heard so far
  until JSON   waits (up to the deadline) for an event like JSON ({"type": ..., "name": ...,
               "role": ...}: each given field equal, "name" may be a part), then answers the events
               heard since the last clear up to and with that one, in order, each {type, role, name,
               detail1}, and whether it came ("found")
Only what an event carries is kept as it comes; its source is read when answered.
"""
import importlib.util
import json
import os

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402,F401

_spec = importlib.util.spec_from_file_location(
    "atspi_reader", os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi-reader.py"))
reader = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(reader)
safe, role = reader.safe, reader.role

# As Orca registers them: its default script's listeners besides the reader's.
EVENTS = reader.EVENTS + ["object:children-changed", "window:deactivate", "window:create", "window:destroy"]
heard = []


def recorded(event):
    return (event.type, event.source, event.detail1)


def described(record):
    type_, source, detail1 = record
    return {"type": type_, "role": role(source), "name": safe(source.get_name, ""), "detail1": detail1}


def matches(event, want):
    for key, value in want.items():
        got = event.get(key)
        if key == "name" and isinstance(value, str):
            if not isinstance(got, str) or value not in got:
                return False
        elif got != value:
            return False
    return True


def until(want):
    # Sources are read once, as they are looked at: an object gone meanwhile reads as nothing.
    read = []

    def found():
        while len(read) < len(heard):
            read.append(described(heard[len(read)]))
            if matches(read[-1], want):
                return True
        return None

    came = reader.wait_for(found) is not None
    return {"found": came, "events": read}


def answer(line):
    command, _, arg = line.partition(" ")
    if command == "clear":
        reader.pump()
        heard.clear()
        return {"cleared": True}
    if command == "until":
        return until(json.loads(arg))
    return {"error": "unknown command " + command}


def main():
    reader.serve(answer, EVENTS, recorded, [heard])


if __name__ == "__main__":
    main()
