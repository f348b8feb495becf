"""Writers shared by the art scripts: binary vector pieces and RGBA PNG files.

A piece is a plain binary vector stream (version 104), little-endian: path records (each with a
transform, its commands, a fill and a stroke colour and a line width), then the view rectangle, the
monochrome flag, the picture's own colours and its line width. Monochrome pieces are painted in the
colours of the item that draws them.
"""

import struct
import zlib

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

    def rectangle(self, x, y, w, h):
        self.path([("r", x, y, w, h)])

    def save(self, path, view):
        """Ends the stream with the view rectangle (x, y, w, h) and writes it to the path."""
        self.data += bytes([0])             # no further path
        self._f(*view)
        self.data += bytes([1])             # monochrome
        self._color(WHITE)
        self._color(BLACK)
        self._f(1.0)
        with open(path, "wb") as f:
            f.write(self.data)


def write_png_rgba(path, width, height, pixel):
    """An 8-bit RGBA PNG; pixel(x, y) answers (r, g, b, a) in 0..255 for the pixel at column x of
    row y (row 0 at the top)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        # 72 pixels per inch (2835 per metre), as the other resources state it.
        f.write(chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))
