#!/usr/bin/python3
# update-evil-zip.py OUT KIND: a release-shaped zip (Halvenor/manifest.json, Halvenor/bin/halvenor)
# with one hostile entry. KIND: dotdot (an entry "Halvenor/../evil"), absolute ("/tmp/…/evil"),
# escaping-link (Halvenor/link → ../../outside), good-link (Halvenor/lib → bin, stays inside),
# link-through-link (Halvenor/d/l1 → .., then Halvenor/y → d/l1/../.., which leads above the
# install folder), link-before-link (the same two links the other way round), bomb (8 MiB of
# zeros, a few kilobytes packed), many (300 small files).
import json, stat, sys, zipfile

out, kind, identifier, version = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
manifest = json.dumps({"name": "Halvenor", "version": version, "identifier": identifier})

def add(z, name, data, mode):
    info = zipfile.ZipInfo(name)
    info.create_system = 3
    info.external_attr = mode << 16
    info.compress_type = zipfile.ZIP_DEFLATED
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
    elif kind in ("link-through-link", "link-before-link"):
        links = [("Halvenor/d/l1", ".."), ("Halvenor/y", "d/l1/../..")]
        add(z, "Halvenor/d/", "", stat.S_IFDIR | 0o755)
        for name, target in links if kind == "link-through-link" else reversed(links):
            add(z, name, target, stat.S_IFLNK | 0o777)
    elif kind == "bomb":
        add(z, "Halvenor/data", bytes(8 * 1024 * 1024), stat.S_IFREG | 0o644)
    elif kind == "many":
        for i in range(300):
            add(z, "Halvenor/share/%d" % i, "x", stat.S_IFREG | 0o644)
    else:
        sys.exit("unknown kind " + kind)
