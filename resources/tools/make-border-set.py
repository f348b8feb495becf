#!/usr/bin/env python3
"""Writes the application's own border art into "resources/Quazel Borders".

The root folder's "border1.xml" lists what the border browser shows there, in order:
- vector border sets, each a few binary vector pieces ("<name>_c.bsvg" corner, "_h"/"_v" tiled bars
  or "_b" sole bar) and a dictionary entry ("fileName", "outputScheme");
- "• solid….png", the entry that chooses the solid frame (its picture is only the browser's);
- "Gilded Frame.png", a bitmap frame that the border drawer cuts into nine parts;
- "Ornate", a sub-folder with a "border1.xml" and a set of its own.

Pieces are drawn y up with their outer edges on the view rectangle's left and bottom sides. They
are monochrome, so the border item's colours paint them (see bsvg_piece.py). Run it from anywhere:

    python3 resources/tools/make-border-set.py
"""

import math
import os
import plistlib
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from bsvg_piece import KAPPA, Piece, write_png_rgba  # noqa: E402

OUT = os.path.join(os.path.dirname(HERE), "Quazel Borders")
ORNATE = "Ornate"
SOLID = "\u2022 solid\u2026.png"
GILDED = "Gilded Frame.png"


def piece_path(*names):
    return os.path.join(OUT, *names)


def quazel_line():
    """A band a fifth of the corner in from the edge with a diamond in each corner and dots along
    the bars. The band's ends run one unit past the view so that their outlines fall outside the
    rendered piece and the bars join the corners without a seam."""
    corner = Piece()
    corner.polygon([(4, 4), (41, 4), (41, 12), (12, 12), (12, 41), (4, 41)])
    corner.polygon([(24, 17), (31, 24), (24, 31), (17, 24)])
    corner.save(piece_path("quazelLine_c.bsvg"), (0, 0, 40, 40))

    horizontal = Piece()
    horizontal.polygon([(-1, 4), (21, 4), (21, 12), (-1, 12)])
    horizontal.ellipse(10, 22, 2.5)
    horizontal.save(piece_path("quazelLine_h.bsvg"), (0, 0, 20, 40))

    vertical = Piece()
    vertical.polygon([(4, -1), (12, -1), (12, 21), (4, 21)])
    vertical.ellipse(22, 10, 2.5)
    vertical.save(piece_path("quazelLine_v.bsvg"), (0, 0, 40, 20))


def quazel_badge():
    """Rounded fans in the corners and a tab centred on the top and bottom edges."""
    corner = Piece()
    r = 32
    corner.path([("m", 4, 4), ("l", 4 + r, 4),
                 ("c", 4, 4 + r, 4 + r, 4 + r * KAPPA, 4 + r * KAPPA, 4 + r), ("z",)])
    corner.ellipse(14, 14, 4)
    corner.save(piece_path("quazelBadge_c.bsvg"), (0, 0, 40, 40))

    sole = Piece()
    sole.polygon([(0, 0), (120, 0), (108, 14), (12, 14)])
    sole.ellipse(60, 18, 5)
    sole.save(piece_path("quazelBadge_b.bsvg"), (0, 0, 120, 24))


def ornate_leaf():
    """In "Ornate": a double band with a leaf in each corner and small leaves along the bars."""
    def leaf(piece, x, y, length, angle):
        dx, dy = math.cos(angle) * length, math.sin(angle) * length
        nx, ny = -dy * 0.35, dx * 0.35
        piece.path([("m", x, y),
                    ("c", x + dx, y + dy, x + dx * 0.3 + nx, y + dy * 0.3 + ny, x + dx * 0.7 + nx, y + dy * 0.7 + ny),
                    ("c", x, y, x + dx * 0.7 - nx, y + dy * 0.7 - ny, x + dx * 0.3 - nx, y + dy * 0.3 - ny),
                    ("z",)])

    corner = Piece()
    corner.polygon([(2, 2), (41, 2), (41, 6), (6, 6), (6, 41), (2, 41)])
    corner.polygon([(10, 10), (41, 10), (41, 13), (13, 13), (13, 41), (10, 41)])
    leaf(corner, 16, 16, 20, math.pi / 4)
    corner.save(piece_path(ORNATE, "ornateLeaf_c.bsvg"), (0, 0, 40, 40))

    horizontal = Piece()
    horizontal.polygon([(-1, 2), (25, 2), (25, 6), (-1, 6)])
    horizontal.polygon([(-1, 10), (25, 10), (25, 13), (-1, 13)])
    leaf(horizontal, 6, 20, 12, 0)
    horizontal.save(piece_path(ORNATE, "ornateLeaf_h.bsvg"), (0, 0, 24, 40))

    vertical = Piece()
    vertical.polygon([(2, -1), (6, -1), (6, 25), (2, 25)])
    vertical.polygon([(10, -1), (13, -1), (13, 25), (10, 25)])
    leaf(vertical, 20, 6, 12, math.pi / 2)
    vertical.save(piece_path(ORNATE, "ornateLeaf_v.bsvg"), (0, 0, 40, 24))


def solid_frame_picture():
    """The browser picture of the solid-frame entry: a plain dark frame with lighter corner
    accents on a transparent middle."""
    size, line, accent = 96, 8, 22

    def pixel(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        near_corner = min(x, size - 1 - x) < accent and min(y, size - 1 - y) < accent
        if edge < line:
            return (70, 70, 70, 255)
        if near_corner and edge < line + 5:
            return (170, 170, 170, 255)
        return (0, 0, 0, 0)

    write_png_rgba(piece_path(SOLID), size, size, pixel)


def gilded_frame():
    """A bitmap frame for the nine-part drawing: 96 x 96 pixels, a bevelled gold band 24 pixels
    wide with a bead in each corner, transparent inside. The middle 16 pixels of each side are
    the same along the side, so the edges repeat without a seam."""
    size, band = 96, 24
    gold = (212, 175, 55)

    def shade(colour, factor):
        return tuple(max(0, min(255, int(round(c * factor)))) for c in colour)

    def pixel(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        if edge >= band:
            return (0, 0, 0, 0)
        # Light from the upper left: the outer bevel is bright on the top and left sides.
        lit = y < size - 1 - y if min(y, size - 1 - y) == edge else x < size - 1 - x
        if edge < 3:
            factor = 1.25 if lit else 0.6
        elif edge >= band - 3:
            factor = 0.6 if lit else 1.2
        else:
            factor = 0.85 + 0.3 * math.sin(math.pi * (edge - 3) / (band - 6))
        colour = shade(gold, factor)
        for cx in (band // 2, size - 1 - band // 2):
            for cy in (band // 2, size - 1 - band // 2):
                distance = math.hypot(x - cx, y - cy)
                if distance <= 7:
                    colour = shade((240, 215, 120), 1.15 - distance / 20)
        return (*colour, 255)

    write_png_rgba(piece_path(GILDED), size, size, pixel)


def write_list(folder, entries):
    with open(os.path.join(folder, "border1.xml"), "wb") as f:
        plistlib.dump(entries, f, fmt=plistlib.FMT_XML, sort_keys=True)


def main():
    os.makedirs(os.path.join(OUT, ORNATE), exist_ok=True)
    quazel_line()
    quazel_badge()
    ornate_leaf()
    solid_frame_picture()
    gilded_frame()
    write_list(OUT, [
        {"fileName": "quazelLine", "outputScheme": "CORNER_AND_TILED_BARS"},
        {"fileName": "quazelBadge", "outputScheme": "CORNER_AND_SOLE_BARS"},
        SOLID,
        GILDED,
        ORNATE,
    ])
    write_list(os.path.join(OUT, ORNATE), [
        {"fileName": "ornateLeaf", "outputScheme": "CORNER_AND_TILED_BARS"},
    ])


if __name__ == "__main__":
    main()
