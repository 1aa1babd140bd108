#!/usr/bin/python3
# update-evil-zip.py OUT KIND: a release-shaped zip (Halvenor/manifest.json, Halvenor/bin/halvenor)
# with one hostile entry. KIND: dotdot (an entry "Halvenor/../evil"), absolute ("/tmp/…/evil"),
# escaping-link (Halvenor/link → ../../outside), good-link (Halvenor/lib → bin, stays inside).
import json, stat, sys, zipfile

out, kind, identifier, version = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
manifest = json.dumps({"name": "Halvenor", "version": version, "identifier": identifier})

def add(z, name, data, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    z.writestr(info, data)

with zipfile.ZipFile(out, "w") as z:
    add(z, "Halvenor/manifest.json", manifest, stat.S_IFREG | 0o644)
    add(z, "Halvenor/bin/halvenor", "#!/bin/sh\nexit 0\n", stat.S_IFREG | 0o755)
    if kind == "dotdot":
        add(z, "Halvenor/../evil", "x", stat.S_IFREG | 0o644)
    elif kind == "absolute":
        add(z, "/tmp/hvn-evil-absolute", "x", stat.S_IFREG | 0o644)
    elif kind == "escaping-link":
        add(z, "Halvenor/link", "../../outside", stat.S_IFLNK | 0o777)
    elif kind == "good-link":
        add(z, "Halvenor/lib", "bin", stat.S_IFLNK | 0o777)
    else:
        sys.exit("unknown kind " + kind)
