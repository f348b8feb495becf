#!/usr/bin/env python3
"""Writes the light table's built-in backgrounds and the sample library.

../images/<name>.png: the ten template backgrounds the light table offers when it has no input
pictures ("Instructions", "Instructions2", "whiteL", "whiteP", "blackL", "blackP", "lightL",
"lightP", "outline", "outlineP"; L landscape 1440 x 960, P portrait 960 x 1440).

../SampleImages/Quazel Pro/: the tree the build packs into "SampleImages.zip", which the
application unpacks beside its support folder on first start: a few logos in "Images" and styled
and plain texts in "Text", the libraries of the light table's quick menus.

Everything is drawn by us with ImageMagick's convert (DejaVu fonts); PNGs carry no dates, so
running the script again gives the same files. Run it from anywhere: python3 make-support-art.py
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..")
IMAGES = os.path.join(RESOURCES, "images")
SAMPLES = os.path.join(RESOURCES, "SampleImages", "Quazel Pro")

LANDSCAPE = (1440, 960)
PORTRAIT = (960, 1440)
FONT = "DejaVu-Sans"
FONT_BOLD = "DejaVu-Sans-Bold"
# No time chunks and no comments: the same input gives the same bytes.
PNG_OPTIONS = ["-strip", "-define", "png:exclude-chunks=date,time", "-depth", "8"]

INSTRUCTIONS = [
    ("The Light Table", [
        "Drop pictures or text files on the canvas to add items.",
        "Drag an item to move it; drag a corner handle to size it.",
        "Two fingers on the trackpad scale and turn the selected item.",
        "The strip below changes the background; swipe to go through it.",
    ]),
    ("More on the Light Table", [
        "The quick menus add saved texts, library texts and logos.",
        "Style items from the tool bar: font, colours, shadow, blend mode.",
        "The blend-mode preview shows the selection in every mode.",
        "Save keeps the watermark in the library; the preferences follow.",
    ]),
]


def convert(arguments, out):
    os.makedirs(os.path.dirname(out), exist_ok=True)
    subprocess.run(["convert"] + arguments + PNG_OPTIONS + ["PNG32:" + out if out.endswith(".png") else out],
                   check=True)


def plain(name, size, colour):
    convert(["-size", "%dx%d" % size, "xc:" + colour], os.path.join(IMAGES, name + ".png"))


def light(name, size):
    # A light box: a soft vertical fall from white to a pale grey.
    convert(["-size", "%dx%d" % size, "gradient:#fbfbf8-#d9dadc"], os.path.join(IMAGES, name + ".png"))


def outline(name, size):
    # A white page with the outline of a photograph and its centre lines, for placing items.
    w, h = size
    m = 48
    convert(["-size", "%dx%d" % size, "xc:white", "-fill", "none", "-stroke", "#9a9a9a", "-strokewidth", "3",
             "-draw", "rectangle %d,%d %d,%d" % (m, m, w - m - 1, h - m - 1),
             "-stroke", "#cfcfcf", "-strokewidth", "1",
             "-draw", "line %d,%d %d,%d" % (w // 2, m, w // 2, h - m - 1),
             "-draw", "line %d,%d %d,%d" % (m, h // 2, w - m - 1, h // 2)],
            os.path.join(IMAGES, name + ".png"))


def instructions(name, title, lines):
    w, h = LANDSCAPE
    arguments = ["-size", "%dx%d" % LANDSCAPE, "gradient:#3b4048-#1e2126",
                 "-fill", "#ffffff", "-font", FONT_BOLD, "-pointsize", "64",
                 "-gravity", "north", "-annotate", "+0+150", title,
                 "-font", FONT, "-pointsize", "34", "-fill", "#dfe3e8"]
    for index, line in enumerate(lines):
        arguments += ["-annotate", "+0+%d" % (330 + index * 90), line]
    convert(arguments, os.path.join(IMAGES, name + ".png"))


def logo(name, text, colour, size=(480, 160)):
    # A rounded badge with the text, on a clear background.
    w, h = size
    convert(["-size", "%dx%d" % size, "xc:none", "-fill", colour, "-stroke", "#ffffff", "-strokewidth", "6",
             "-draw", "roundrectangle 6,6 %d,%d 28,28" % (w - 7, h - 7),
             "-stroke", "none", "-fill", "#ffffff", "-font", FONT_BOLD, "-pointsize", "46",
             "-gravity", "center", "-annotate", "+0+0", text],
            os.path.join(SAMPLES, "Images", name + ".png"))


def rtf(font, size, colour, text, bold=False, italic=False):
    red, green, blue = colour
    style = ("\\b" if bold else "") + ("\\i" if italic else "")
    body = text.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")
    body = "".join(c if ord(c) < 128 else "\\u%d?" % ord(c) for c in body)
    return ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl\\f0\\fswiss %s;}\n"
            "{\\colortbl;\\red%d\\green%d\\blue%d;}\n"
            "\\pard\\qc\\f0\\fs%d\\cf1%s %s}\n" % (font, red, green, blue, size * 2, style, body))


def write_text(name, content):
    path = os.path.join(SAMPLES, "Text", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(content)


def main():
    for name, size in (("whiteL", LANDSCAPE), ("whiteP", PORTRAIT)):
        plain(name, size, "white")
    for name, size in (("blackL", LANDSCAPE), ("blackP", PORTRAIT)):
        plain(name, size, "black")
    for name, size in (("lightL", LANDSCAPE), ("lightP", PORTRAIT)):
        light(name, size)
    outline("outline", LANDSCAPE)
    outline("outlineP", PORTRAIT)
    for name, (title, lines) in zip(("Instructions", "Instructions2"), INSTRUCTIONS):
        instructions(name, title, lines)

    logo("Copyright Badge", "\u00a9 My Studio", "#1f5fa8")
    logo("Proof Stamp", "PROOF", "#b3261e")
    logo("Sample Logo", "Sample", "#2e7d32", (320, 320))

    write_text("Copyright Notice.rtf",
               rtf("Helvetica", 36, (31, 95, 168), "\u00a9 2024 My Studio", bold=True))
    write_text("All Rights Reserved.rtf",
               rtf("Times-Roman", 28, (200, 30, 30), "All Rights Reserved", italic=True))
    write_text("Photo Credit.txt", "Photo: My Studio\n")
    write_text("Web Address.txt", "www.example.com\n")


if __name__ == "__main__":
    main()
