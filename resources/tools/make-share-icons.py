#!/usr/bin/env python3
"""Draws the install-state icons of the sharing pane's watermark leaves into ../icons:
QVtick11.png (installed: a green tick, 11 x 11) and QVdownload24.png (not installed: a blue disc
with a white arrow pointing down, 24 x 24). Plain Python: shapes are sampled 8 x 8 per pixel."""

import math
import os
import struct
import zlib

SAMPLES = 8


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in pixels[y * size:(y + 1) * size] for c in px) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def render(size, shade):
    """shade(x, y) answers (r, g, b, a) of a point in pixel units; pixels average their samples."""
    pixels = []
    for y in range(size):
        for x in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                colour = [round(acc[i] / acc[3]) for i in range(3)]
            else:
                colour = [0, 0, 0]
            pixels.append((*colour, round(alpha * 255)))
    return pixels


def tick(x, y):
    points = [(1.6, 5.8), (4.2, 8.4), (9.4, 2.4)]
    d = min(segment_distance(x, y, *points[0], *points[1]), segment_distance(x, y, *points[1], *points[2]))
    return (40, 150, 60, 1.0) if d <= 1.1 else (0, 0, 0, 0.0)


def download(x, y):
    cx = cy = 12.0
    if math.hypot(x - cx, y - cy) > 11.0:
        return (0, 0, 0, 0.0)
    shaft = abs(x - cx) <= 1.6 and 5.0 <= y <= 14.0
    head = 11.0 <= y <= 18.5 and abs(x - cx) <= (18.5 - y) * 0.95
    if shaft or head:
        return (255, 255, 255, 1.0)
    return (40, 110, 210, 1.0)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "icons")
    write_png(os.path.join(folder, "QVtick11.png"), 11, render(11, tick))
    write_png(os.path.join(folder, "QVdownload24.png"), 24, render(24, download))


if __name__ == "__main__":
    main()
