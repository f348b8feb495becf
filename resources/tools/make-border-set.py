#!/usr/bin/env python3
"""Writes the application's own vector border sets into "resources/Quazel Borders".

Each set is a few binary vector pieces ("<name>_c.bsvg" corner, "_h"/"_v" tiled bars or "_b" sole
bar) and one entry of the folder's "border1.xml". Pieces are plain binary streams (version 104),
little-endian, drawn y up with their outer edges on the view rectangle's left and bottom sides.
They are monochrome, so the border item's colours paint them. Run it from anywhere:

    python3 resources/tools/make-border-set.py
"""

import os
import plistlib
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "Quazel Borders")

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
KAPPA = 0.5523  # cubic approximation of a quarter circle


class Piece:
    """One binary vector stream, written path by path."""

    def __init__(self):
        self.data = bytearray(struct.pack("<i", 104))

    def _f(self, *values):
        self.data += struct.pack("<%df" % len(values), *values)

    def _color(self, rgba):
        self.data += bytes([1, *rgba])

    def path(self, commands, fill=WHITE, stroke=BLACK, width=1.0):
        """commands: ("m", x, y), ("l", x, y), ("c", x, y, c1x, c1y, c2x, c2y), ("e", x, y, w, h),
        ("r", x, y, w, h) or ("z",)."""
        self.data += bytes([1, 1])          # a path record, with a transform
        self._f(1, 0, 0, 1, 0, 0)           # identity
        for command in commands:
            self.data += command[0].encode("ascii")
            self._f(*command[1:])
        self.data += b"."
        self._color(fill)
        self._color(stroke)
        self._f(width)

    def polygon(self, points):
        self.path([("m", *points[0])] + [("l", *p) for p in points[1:]] + [("z",)])

    def ellipse(self, cx, cy, r):
        self.path([("e", cx - r, cy - r, 2 * r, 2 * r)])

    def save(self, name, view):
        self.data += bytes([0])             # no further path
        self._f(*view)
        self.data += bytes([1])             # monochrome
        self._color(WHITE)
        self._color(BLACK)
        self._f(1.0)
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(self.data)


def quazel_line():
    """A band a fifth of the corner in from the edge with a diamond in each corner and dots along
    the bars. The band's ends run one unit past the view so that their outlines fall outside the
    rendered piece and the bars join the corners without a seam."""
    corner = Piece()
    corner.polygon([(4, 4), (41, 4), (41, 12), (12, 12), (12, 41), (4, 41)])
    corner.polygon([(24, 17), (31, 24), (24, 31), (17, 24)])
    corner.save("quazelLine_c.bsvg", (0, 0, 40, 40))

    horizontal = Piece()
    horizontal.polygon([(-1, 4), (21, 4), (21, 12), (-1, 12)])
    horizontal.ellipse(10, 22, 2.5)
    horizontal.save("quazelLine_h.bsvg", (0, 0, 20, 40))

    vertical = Piece()
    vertical.polygon([(4, -1), (12, -1), (12, 21), (4, 21)])
    vertical.ellipse(22, 10, 2.5)
    vertical.save("quazelLine_v.bsvg", (0, 0, 40, 20))


def quazel_badge():
    """Rounded fans in the corners and a tab centred on the top and bottom edges."""
    corner = Piece()
    r = 32
    corner.path([("m", 4, 4), ("l", 4 + r, 4),
                 ("c", 4, 4 + r, 4 + r, 4 + r * KAPPA, 4 + r * KAPPA, 4 + r), ("z",)])
    corner.ellipse(14, 14, 4)
    corner.save("quazelBadge_c.bsvg", (0, 0, 40, 40))

    sole = Piece()
    sole.polygon([(0, 0), (120, 0), (108, 14), (12, 14)])
    sole.ellipse(60, 18, 5)
    sole.save("quazelBadge_b.bsvg", (0, 0, 120, 24))


def main():
    os.makedirs(OUT, exist_ok=True)
    quazel_line()
    quazel_badge()
    sets = [
        {"fileName": "quazelLine", "outputScheme": "CORNER_AND_TILED_BARS"},
        {"fileName": "quazelBadge", "outputScheme": "CORNER_AND_SOLE_BARS"},
    ]
    with open(os.path.join(OUT, "border1.xml"), "wb") as f:
        plistlib.dump(sets, f, fmt=plistlib.FMT_XML, sort_keys=True)


if __name__ == "__main__":
    main()
