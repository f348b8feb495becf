#!/usr/bin/env python3
"""Writes the previous version's files for the import tests, from their documented layouts.

  V3Fixtures.py sets <folder>         set files (and a few other files) into the folder; prints, as
                                      JSON, the record boundaries of every set file written
  V3Fixtures.py prefs <path> <json>   an old-format preference file of the JSON dictionary, where
                                      {"$alias": "Users/a/x"} becomes the base64 text of a file
                                      reference to that path and {"$date": "2009-05-01T10:00:00"} a
                                      date; an optional third argument "upper" writes the closing
                                      tag in capitals
  V3Fixtures.py alias <path>          the base64 text of a file reference to the path
"""

import base64
import datetime
import json
import os
import plistlib
import struct
import sys


# ---- File references: the old alias record -------------------------------------------------------

def alias(posix_path, name=b"item", parent=b"parent", extra=True):
    """The fields at 62 (name), 164 (parent) and the tagged entries after it; the rest is zero."""
    head = bytearray(166)
    head[62] = len(name)
    head[63:63 + len(name)] = name
    struct.pack_into(">H", head, 164, len(parent))
    data = bytes(head) + parent + (b"\0" if len(parent) % 2 else b"")
    entries = []
    if extra:
        entries += [(2, b"Macintosh HD:" + posix_path.replace(b"/", b":")), (14, b"\x00\x07volume"), (15, b"x")]
    entries.append((18, posix_path))
    for tag, value in entries:
        data += struct.pack(">HH", tag, len(value)) + value + (b"\0" if len(value) % 2 else b"")
    return data


def alias_text(posix_path):
    return base64.b64encode(alias(posix_path.encode("mac_roman"))).decode("ascii")


# ---- Set files ------------------------------------------------------------------------------------

def record(key, kind, value):
    k = key.encode("mac_roman")
    return struct.pack("<i", len(k)) + k + struct.pack("B", kind) + value


def integer(key, n):
    return record(key, 3, struct.pack("<i", n))


def boolean(key, flag):
    return record(key, 11, struct.pack("B", 1 if flag else 0))


def text(key, value):
    b = value if isinstance(value, bytes) else value.encode("utf-8")
    return record(key, 8, struct.pack("<i", len(b)) + b)


def color(key, red, green, blue):
    # Three 16-bit components; the first byte of each is the intensity.
    return record(key, 23, struct.pack("<BBBBBB", red, red, green, green, blue, blue))


def skipped(key, kind, size):
    return record(key, kind, b"\xee" * size)


def styled(font, size, rgb, style, body, alignment):
    f = font.encode("utf-8")
    t = body.encode("utf-8")
    block = (b"styt" + bytes(range(1, 10)) + struct.pack("B", len(f)) + f + struct.pack(">H", size)
             + bytes(rgb) + struct.pack("B", style) + t + b"\0\0" + struct.pack("b", alignment))
    return text("Text", block)


def set_file(records):
    data = b"bdicsamr"
    boundaries = [len(data)]
    for r in records:
        data += r
        boundaries.append(len(data))
    return data, boundaries


SETS = {
    # Text and picture, every kind of record.
    "sunset.qzlk": [
        text("ID", "SUNSET-ID"),
        text("Name", "Sunset \u00a9"),
        text("Creator", "Ann"),
        integer("WatermarkMode", 2),
        integer("WatermarkImageRelativeLocation", 2),
        styled("DejaVuSans", 36, (255, 0, 0), 1, "\u00a9 2009 Ann", 2),
        text("WatermarkPictureFile", alias_text("Users/ann/Pictures/logo.png")),
        boolean("WatermarkBackgroundUse", True),
        color("BackColor", 0, 0, 255),
        integer("WatermarkBackgroundTransparency", 51),
        integer("WatermarkTransparency", 64),
        integer("WatermarkLocation", 4),
        integer("Effect", 3),
        integer("watermarkrotate", 45),
        boolean("WatermarkScaleWithinUse", True),
        integer("WatermarkScaleWithinPercentage", 30),
        boolean("watermarkrepeat", True),
        boolean("WatermarkImageKnockOutWhite", False),
        skipped("Stamp", 5, 8),
        skipped("Flags", 7, 7),
        skipped("Res", 18, 4),
    ],
    # Text only, a font that is not installed, white on an opaque white background, right aligned.
    "plain.qzlk": [
        text("ID", "PLAIN-ID"),
        text("Name", "Plain"),
        styled("NoSuchFont-Bold", 0, (255, 255, 255), 0, "Hello", 3),
        boolean("WatermarkBackgroundUse", True),
        color("watermarkBackgroundColor", 255, 255, 255),
        integer("Effect", 0),
    ],
    "header-only.qzlk": [],
    # Picture only, knock-out effect.
    "picture.qzlk": [
        text("ID", "LOGO-ID"),
        text("Name", "Logo"),
        integer("WatermarkMode", 1),
        integer("Effect", 5),
        text("WatermarkPictureFile", alias_text("Users/ann/Art/Caf\u00e9 logo.png")),
    ],
    # A text over the 2040-byte cut, then a record that must still be found.
    "long.qzlk": [
        text("Name", "Long"),
        text("Comment", "x" * 3000),
        text("ID", "LONG-ID"),
    ],
}


def write_sets(folder):
    os.makedirs(folder, exist_ok=True)
    boundaries = {}
    for name, records in SETS.items():
        data, bounds = set_file(records)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        boundaries[name] = bounds
    sunset, bounds = set_file(SETS["sunset.qzlk"])
    with open(os.path.join(folder, "torn.qzlk"), "wb") as f:
        f.write(sunset[:bounds[5] + 7])        # cut inside the styled-text record
    with open(os.path.join(folder, "bad-header.qzlk"), "wb") as f:
        f.write(b"bplist00" + sunset[8:])
    with open(os.path.join(folder, "notes.txt"), "w") as f:
        f.write("not a set\n")
    with open(os.path.join(folder, "Upper.QZLK"), "wb") as f:
        f.write(sunset)
    print(json.dumps(boundaries))


# ---- Preference files -----------------------------------------------------------------------------

OLD_DECLARATION = ('<!DOCTYPE xmldict PUBLIC "-//Tildesoft//DTD XMLDICT 1.1//EN" '
                   '"http://www.tildesoft.com/DTDs/XMLDICT-1.1.dtd">\r<xmldict version="1.1">')


def resolve(value):
    if isinstance(value, dict) and "$alias" in value:
        return alias_text(value["$alias"])
    if isinstance(value, dict) and "$date" in value:
        return datetime.datetime.fromisoformat(value["$date"])
    if isinstance(value, list):
        return [resolve(v) for v in value]
    return value


def write_prefs(path, text_json, upper):
    values = {k: resolve(v) for k, v in json.loads(text_json).items()}
    xml = plistlib.dumps(values).decode("utf-8")
    head = ('<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>')
    if values:
        assert head in xml and xml.endswith("</dict>\n</plist>\n")
        xml = xml.replace(head, OLD_DECLARATION).removesuffix("</dict>\n</plist>\n")
    else:
        xml = xml.replace(head[:head.index("<plist")] + '<plist version="1.0">\n<dict/>', OLD_DECLARATION)
        xml = xml.removesuffix("</plist>\n")
    xml += ("</XMLDICT>" if upper else "</xmldict>") + "\n"
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(xml)


if __name__ == "__main__":
    if sys.argv[1] == "sets":
        write_sets(sys.argv[2])
    elif sys.argv[1] == "prefs":
        write_prefs(sys.argv[2], sys.argv[3], len(sys.argv) > 4 and sys.argv[4] == "upper")
    elif sys.argv[1] == "alias":
        print(alias_text(sys.argv[2]))
    else:
        sys.exit("unknown command " + sys.argv[1])
