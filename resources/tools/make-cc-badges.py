#!/usr/bin/env python3
"""Writes the six licence badges the light table's toolbar inserts as graphic items.

../images/<name>.png, 88 x 31 pixels: a dark rounded badge with a ring holding "cc" on the left and
the licence's conditions (BY, NC, ND, SA) on the right, on a clear background. Our own drawing,
made with ImageMagick's convert (DejaVu fonts); PNGs carry no dates, so running the script again
gives the same files. Run it from anywhere: python3 make-cc-badges.py
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "images")
FONT_BOLD = "DejaVu-Sans-Bold"
PNG_OPTIONS = ["-strip", "-define", "png:exclude-chunks=date,time", "-depth", "8"]

BADGES = [
    ("CCby88x31", ["BY"]),
    ("CCBYNC88x31", ["BY", "NC"]),
    ("CCBYNCND88x31", ["BY", "NC", "ND"]),
    ("CCBYNCSA88x31", ["BY", "NC", "SA"]),
    ("CCBYND88x31", ["BY", "ND"]),
    ("CCBYSA88x31", ["BY", "SA"]),
]


def badge(name, conditions):
    text = " ".join(conditions)
    size = 11 if len(conditions) < 3 else 8
    arguments = ["-size", "88x31", "xc:none",
                 "-fill", "#2b2f33", "-stroke", "#9aa0a6", "-strokewidth", "1",
                 "-draw", "roundrectangle 0.5,0.5 87.5,30.5 4,4",
                 "-fill", "#f2f2f2", "-stroke", "#2b2f33", "-strokewidth", "1",
                 "-draw", "circle 15.5,15.5 15.5,3",
                 "-stroke", "none", "-fill", "#2b2f33", "-font", FONT_BOLD, "-pointsize", "11",
                 "-gravity", "west", "-annotate", "+6+0", "cc",
                 "-fill", "#f2f2f2", "-pointsize", str(size),
                 "-gravity", "center", "-annotate", "+15+0", text]
    out = os.path.join(IMAGES, name + ".png")
    os.makedirs(IMAGES, exist_ok=True)
    subprocess.run(["convert"] + arguments + PNG_OPTIONS + ["PNG32:" + out], check=True)


def main():
    for name, conditions in BADGES:
        badge(name, conditions)


if __name__ == "__main__":
    main()
