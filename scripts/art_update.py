#!/usr/bin/env python3
"""Draws the two shield pictures of the update dialogs into update/:
a grey shield with a warning mark and a green shield with a check mark.

    python3 scripts/art_update.py

Each picture is an icon that holds the image at the pixel sizes its 855-twip
control takes at the usual screen scales (96, 120, 144, 168 and 192 dots per
inch), so the dialogs never stretch it. The icons are written as their two
resource parts (one image per size, and the directory that lists them) with
image numbers of our own: the resource compiler numbers the images of an .ico
file from 1 in every resource script, which would clash with the program
icon's images when the scripts are linked together.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402

SIZES = [57, 71, 86, 100, 114]

GREY_RIM, GREY_FACE = (96, 100, 108), (150, 156, 166)
GREEN_RIM, GREEN_FACE = (30, 110, 45), (60, 170, 80)

# name, first image number (update/UpdateResources.h), colours, mark
PICTURES = [
    ("WarningShieldGrey", 210, GREY_RIM, GREY_FACE, "warning"),
    ("CheckedShieldGreen", 220, GREEN_RIM, GREEN_FACE, "check"),
]


def write_icon_resource(folder, name, first_id, canvases):
    """name.icodir (the directory) and name-<size>.icoimg (one image each)."""
    entries = b""
    for i, c in enumerate(canvases):
        data = art.dib32(c)
        with open(os.path.join(folder, "%s-%d.icoimg" % (name, c.size)), "wb") as f:
            f.write(data)
        n = c.size % 256
        entries += struct.pack("<BBBBHHIH", n, n, 0, 0, 1, 32, len(data), first_id + i)
    with open(os.path.join(folder, name + ".icodir"), "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(canvases)) + entries)


def main():
    out = os.path.join(art.ROOT, "update")
    for name, first_id, rim, face, mark in PICTURES:
        write_icon_resource(out, name, first_id,
                            [art.draw_shield(n, rim, face, mark) for n in SIZES])
    return 0


if __name__ == "__main__":
    sys.exit(main())
