#!/usr/bin/env python3
"""Writes the application's own vector clip art into "resources/Quazel Vectors Clipart".

The build packs that folder into "Quazel Vectors Clipart.zip", which the application unpacks into
the Pictures folder on first start. Two folders of a few pieces each. Clip art is drawn y down
(the first row of the view rectangle at the top), as the renderer and the clip-art browser draw it
flipped; the pieces are monochrome, so an item's foreground colour strokes them and its
background colour fills them (see bsvg_piece.py). Run it from anywhere:

    python3 resources/tools/make-clipart.py
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from bsvg_piece import KAPPA, Piece  # noqa: E402

OUT = os.path.join(os.path.dirname(HERE), "Quazel Vectors Clipart")
VIEW = (0, 0, 100, 100)


def save(piece, folder, name):
    os.makedirs(os.path.join(OUT, folder), exist_ok=True)
    piece.save(os.path.join(OUT, folder, name), VIEW)


def star(points=5, outer=46, inner=19):
    piece = Piece()
    corners = []
    for i in range(points * 2):
        radius = outer if i % 2 == 0 else inner
        angle = -math.pi / 2 + i * math.pi / points
        corners.append((50 + radius * math.cos(angle), 52 + radius * math.sin(angle)))
    piece.polygon(corners)
    return piece


def heart():
    piece = Piece()
    piece.path([("m", 50, 88),
                ("c", 8, 40, 30, 74, 8, 58),
                ("c", 50, 26, 8, 14, 44, 10),
                ("c", 92, 40, 56, 10, 92, 14),
                ("c", 50, 88, 92, 58, 70, 74),
                ("z",)], width=2.0)
    return piece


def copyright_mark():
    piece = Piece()
    piece.ellipse(50, 50, 44)
    # The letter: an open ring from 40 to 320 degrees, 12 units thick.
    outer, inner = 26, 14
    start, end = math.radians(40), math.radians(320)
    steps = 24
    ring = []
    for i in range(steps + 1):
        angle = start + (end - start) * i / steps
        ring.append((50 + outer * math.cos(angle), 50 - outer * math.sin(angle)))
    for i in range(steps, -1, -1):
        angle = start + (end - start) * i / steps
        ring.append((50 + inner * math.cos(angle), 50 - inner * math.sin(angle)))
    piece.polygon(ring)
    return piece


def camera():
    piece = Piece()
    k = 6 * KAPPA
    # The body with rounded corners, the viewfinder hump on top.
    piece.path([("m", 16, 30), ("l", 34, 30), ("l", 40, 20), ("l", 60, 20), ("l", 66, 30), ("l", 84, 30),
                ("c", 90, 36, 84 + k, 30, 90, 36 - k), ("l", 90, 74),
                ("c", 84, 80, 90, 74 + k, 84 + k, 80), ("l", 16, 80),
                ("c", 10, 74, 16 - k, 80, 10, 74 + k), ("l", 10, 36),
                ("c", 16, 30, 10, 36 - k, 16 - k, 30), ("z",)], width=2.0)
    piece.ellipse(50, 54, 18)
    piece.ellipse(50, 54, 10)
    piece.rectangle(72, 36, 10, 6)
    return piece


def aperture(blades=6):
    piece = Piece()
    piece.ellipse(50, 50, 44)
    for i in range(blades):
        a0 = i * 2 * math.pi / blades
        a1 = a0 + 2 * math.pi / blades
        piece.polygon([(50 + 44 * math.cos(a0), 50 + 44 * math.sin(a0)),
                       (50 + 44 * math.cos(a1), 50 + 44 * math.sin(a1)),
                       (50 + 16 * math.cos(a1 + 0.5), 50 + 16 * math.sin(a1 + 0.5))])
    return piece


def main():
    save(star(), "Symbols", "Star.bsvg")
    save(heart(), "Symbols", "Heart.bsvg")
    save(copyright_mark(), "Symbols", "Copyright.bsvg")
    save(camera(), "Photography", "Camera.bsvg")
    save(aperture(), "Photography", "Aperture.bsvg")


if __name__ == "__main__":
    main()
