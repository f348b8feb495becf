#!/usr/bin/env python3
"""Generates the shading images of the textured item effects.

Each image is a ball of one material seen from the front and lit from the upper left: the textured
boxes look their colours up by the slope of their relief, flat parts taking the centre of the image
and steep edges the colours further out (see platform/filters/ShadedMaterialFilter.h). The pictures
are made from fixed formulas and a fixed noise, so every run writes the same files.

Only the Python standard library is used: the PNG, GIF and baseline JPEG writers are below.

    python3 resources/tools/make_textures.py [output folder]   (default: resources/textures)
"""

import math
import os
import struct
import sys
import zlib

SIZE = 128

# ---------------------------------------------------------------------------------------------
# Noise and the ball


def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(x, y, seed):
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = _hash(ix, iy, seed), _hash(ix + 1, iy, seed)
    c, d = _hash(ix, iy + 1, seed), _hash(ix + 1, iy + 1, seed)
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy


def turbulence(x, y, seed, octaves=5):
    total, amplitude, norm = 0.0, 1.0, 0.0
    for _ in range(octaves):
        total += value_noise(x, y, seed) * amplitude
        norm += amplitude
        x, y, amplitude = x * 2.0, y * 2.0, amplitude * 0.5
    return total / norm


def normalise(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(c / length for c in v)


LIGHT = normalise((-0.45, 0.55, 0.7))
HALF = normalise((LIGHT[0], LIGHT[1], LIGHT[2] + 1.0))


def ball_normal(px, py):
    """The normal at pixel (px, py): x to the right, y up, z towards the viewer."""
    nx = (px + 0.5) / SIZE * 2.0 - 1.0
    ny = 1.0 - (py + 0.5) / SIZE * 2.0
    r = math.hypot(nx, ny)
    if r > 0.999:
        nx, ny, r = nx / r * 0.999, ny / r * 0.999, 0.999
    return nx, ny, math.sqrt(1.0 - r * r)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(normal, base, ambient, diffuse, specular, shininess, spec_colour=(1.0, 1.0, 1.0)):
    n_l = max(0.0, sum(a * b for a, b in zip(normal, LIGHT)))
    n_h = max(0.0, sum(a * b for a, b in zip(normal, HALF)))
    light = ambient + diffuse * n_l
    glint = specular * n_h ** shininess
    return tuple(min(1.0, c * light + s * glint) for c, s in zip(base, spec_colour))


# ---------------------------------------------------------------------------------------------
# Materials: each answers the colour (0..1 components) of pixel (px, py)


def metal(base, seed):
    def colour(px, py):
        n = ball_normal(px, py)
        # Brushed grain: fine streaks along x, a little unevenness across them.
        grain = 0.85 + 0.15 * turbulence(px / 40.0, py / 1.5, seed, 3)
        tint = tuple(c * grain for c in base)
        return shade(n, tint, 0.35, 0.75, 0.9, 24, spec_colour=mix(base, (1, 1, 1), 0.6))
    return colour


def marble(stone, vein, seed):
    def colour(px, py):
        n = ball_normal(px, py)
        t = turbulence(px / 32.0, py / 32.0, seed)
        v = abs(math.sin((px + py * 0.6) / 11.0 + t * 9.0))
        veins = (1.0 - v) ** 6
        cloud = 0.85 + 0.3 * (turbulence(px / 16.0, py / 16.0, seed + 7, 4) - 0.5)
        base = mix(tuple(c * cloud for c in stone), vein, veins * 0.85)
        return shade(n, base, 0.4, 0.7, 0.6, 40)
    return colour


def water(seed):
    deep, light = (0.05, 0.25, 0.5), (0.45, 0.75, 0.95)

    def colour(px, py):
        nx, ny, nz = ball_normal(px, py)
        t = turbulence(px / 24.0, py / 24.0, seed)
        ripple = math.sin(math.hypot(px - 40, py - 30) / 4.0 + t * 6.0)
        n = normalise((nx + 0.12 * ripple, ny + 0.12 * ripple, nz))
        base = mix(deep, light, 0.5 + 0.35 * ripple * t)
        return shade(n, base, 0.45, 0.65, 0.8, 60)
    return colour


def plastic(base):
    def colour(px, py):
        return shade(ball_normal(px, py), base, 0.35, 0.75, 0.85, 50)
    return colour


# ---------------------------------------------------------------------------------------------
# Writers


def to_bytes(colour):
    return tuple(max(0, min(255, int(round(c * 255.0)))) for c in colour)


def render(material):
    return [[to_bytes(material(px, py)) for px in range(SIZE)] for py in range(SIZE)]


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def median_cut(colours, count):
    """A palette of at most `count` colours: boxes split at the median of their widest channel."""
    boxes = [list(colours)]
    while len(boxes) < count:
        widest, channel, spread = None, 0, -1
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for c in range(3):
                values = [p[c] for p in box]
                s = max(values) - min(values)
                if s > spread:
                    widest, channel, spread = i, c, s
        if widest is None or spread <= 0:
            break
        box = sorted(boxes.pop(widest), key=lambda p: p[channel])
        middle = len(box) // 2
        boxes += [box[:middle], box[middle:]]
    return [tuple(sum(p[c] for p in box) // len(box) for c in range(3)) for box in boxes]


def lzw_codes(indices, min_size):
    """GIF's variable-length LZW: (code, width) pairs, a clear code first and whenever the table is full."""
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = [(clear, min_size + 1)]
    size, next_code, table = min_size + 1, end + 1, {}
    prefix = indices[0]
    for symbol in indices[1:]:
        key = (prefix, symbol)
        if key in table:
            prefix = table[key]
            continue
        out.append((prefix, size))
        table[key] = next_code
        next_code += 1
        if next_code > (1 << size) and size < 12:
            size += 1
        if next_code == 4096:
            out.append((clear, size))
            size, next_code, table = min_size + 1, end + 1, {}
        prefix = symbol
    out.append((prefix, size))
    out.append((end, size))
    return out


def write_gif(path, pixels):
    height, width = len(pixels), len(pixels[0])
    flat = [p for row in pixels for p in row]
    palette = median_cut(sorted(set(flat)), 256)
    palette += [(0, 0, 0)] * (256 - len(palette))
    nearest = {}
    indices = []
    for p in flat:
        if p not in nearest:
            nearest[p] = min(range(256), key=lambda i: sum((a - b) ** 2 for a, b in zip(p, palette[i])))
        indices.append(nearest[p])

    data, accumulator, bits = bytearray(), 0, 0
    for code, size in lzw_codes(indices, 8):
        accumulator |= code << bits
        bits += size
        while bits >= 8:
            data.append(accumulator & 0xFF)
            accumulator >>= 8
            bits -= 8
    if bits:
        data.append(accumulator & 0xFF)

    with open(path, "wb") as f:
        f.write(b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0))
        f.write(bytes(c for colour in palette for c in colour))
        f.write(b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x08")
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            f.write(bytes((len(block),)) + block)
        f.write(b"\x00\x3b")


# Baseline JPEG with the example tables of the JPEG standard, no subsampling.
ZIGZAG = [0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
          6, 7, 14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45,
          38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63]
LUMA_Q = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
          14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
          49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
CHROMA_Q = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
            47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D], bytes.fromhex(
    "01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a"
    "3435363738393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a929394"
    "95969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8"
    "e9eaf1f2f3f4f5f6f7f8f9fa"))
AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    "000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728"
    "292a35363738393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92"
    "939495969798999aa2a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7"
    "e8e9eaf2f3f4f5f6f7f8f9fa"))


def huffman_codes(table):
    counts, values = table
    assert sum(counts) == len(values)
    codes, code, k = {}, 0, 0
    for length in range(1, 17):
        for _ in range(counts[length - 1]):
            codes[values[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def scaled_table(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [max(1, min(255, (q * scale + 50) // 100)) for q in table]


COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1.0) for x in range(8)]
       for u in range(8)]


def fdct(block):
    rows = [[sum(block[y * 8 + x] * COS[u][x] for x in range(8)) / 2 for u in range(8)] for y in range(8)]
    return [sum(rows[y][u] * COS[v][y] for y in range(8)) / 2 for v in range(8) for u in range(8)]


class BitWriter:
    def __init__(self):
        self.data, self.accumulator, self.bits = bytearray(), 0, 0

    def write(self, value, length):
        self.accumulator = (self.accumulator << length) | (value & ((1 << length) - 1))
        self.bits += length
        while self.bits >= 8:
            byte = (self.accumulator >> (self.bits - 8)) & 0xFF
            self.data.append(byte)
            if byte == 0xFF:
                self.data.append(0)
            self.bits -= 8

    def flush(self):
        if self.bits:
            self.write(0x7F, 8 - self.bits)


def magnitude(value):
    size = abs(value).bit_length()
    return size, (value if value >= 0 else value - 1 + (1 << size))


def write_jpeg(path, pixels, quality=90):
    height, width = len(pixels), len(pixels[0])
    quant = [scaled_table(LUMA_Q, quality), scaled_table(CHROMA_Q, quality)]
    dc = [huffman_codes(DC_LUMA), huffman_codes(DC_CHROMA)]
    ac = [huffman_codes(AC_LUMA), huffman_codes(AC_CHROMA)]

    def sample(c, x, y):
        r, g, b = pixels[min(y, height - 1)][min(x, width - 1)]
        if c == 0:
            return 0.299 * r + 0.587 * g + 0.114 * b
        if c == 1:
            return -0.168736 * r - 0.331264 * g + 0.5 * b + 128
        return 0.5 * r - 0.418688 * g - 0.081312 * b + 128

    out = BitWriter()
    previous = [0, 0, 0]
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            for c in range(3):
                t = 0 if c == 0 else 1
                coefficients = fdct([sample(c, bx + x, by + y) - 128 for y in range(8) for x in range(8)])
                q = [int(round(coefficients[ZIGZAG[k]] / quant[t][ZIGZAG[k]])) for k in range(64)]
                size, bits = magnitude(q[0] - previous[c])
                previous[c] = q[0]
                out.write(*dc[t][size])
                if size:
                    out.write(bits, size)
                run = 0
                for k in range(1, 64):
                    if q[k] == 0:
                        run += 1
                        continue
                    while run > 15:
                        out.write(*ac[t][0xF0])
                        run -= 16
                    size, bits = magnitude(q[k])
                    out.write(*ac[t][(run << 4) | size])
                    out.write(bits, size)
                    run = 0
                if run:
                    out.write(*ac[t][0x00])
    out.flush()

    def segment(marker, body):
        return struct.pack(">HH", marker, len(body) + 2) + body

    with open(path, "wb") as f:
        f.write(b"\xff\xd8")
        f.write(segment(0xFFE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"))
        for t in range(2):
            f.write(segment(0xFFDB, bytes((t,)) + bytes(quant[t][ZIGZAG[k]] for k in range(64))))
        f.write(segment(0xFFC0, struct.pack(">BHHB", 8, height, width, 3)
                        + bytes((1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1))))
        for klass, t, table in ((0, 0, DC_LUMA), (1, 0, AC_LUMA), (0, 1, DC_CHROMA), (1, 1, AC_CHROMA)):
            f.write(segment(0xFFC4, bytes(((klass << 4) | t,)) + bytes(table[0]) + bytes(table[1])))
        f.write(segment(0xFFDA, bytes((3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0))))
        f.write(bytes(out.data))
        f.write(b"\xff\xd9")


# ---------------------------------------------------------------------------------------------

TEXTURES = [
    ("CopperTexture", "jpeg", metal((0.78, 0.42, 0.22), 1)),
    ("SilverTexture", "jpeg", metal((0.78, 0.79, 0.82), 2)),
    ("GoldTexture", "jpeg", metal((0.86, 0.66, 0.22), 3)),
    ("marbleBlack", "gif", marble((0.1, 0.1, 0.11), (0.85, 0.85, 0.85), 4)),
    ("marbleRed", "gif", marble((0.6, 0.12, 0.1), (0.95, 0.85, 0.8), 5)),
    ("marbleGreen", "gif", marble((0.1, 0.42, 0.25), (0.9, 0.95, 0.9), 6)),
    ("marbleBlue", "gif", marble((0.12, 0.22, 0.55), (0.88, 0.9, 0.97), 7)),
    ("Water2Texture", "jpeg", water(8)),
    ("Purple", "png", plastic((0.5, 0.18, 0.62))),
    ("Yellow", "png", plastic((0.92, 0.8, 0.12))),
    ("Pink", "jpg", plastic((0.95, 0.5, 0.7))),
    ("Red", "png", plastic((0.8, 0.1, 0.1))),
    ("Green", "png", plastic((0.15, 0.62, 0.2))),
    ("Blue", "png", plastic((0.15, 0.3, 0.8))),
]

WRITERS = {"png": write_png, "gif": write_gif, "jpeg": write_jpeg, "jpg": write_jpeg}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "textures")
    os.makedirs(folder, exist_ok=True)
    for name, kind, material in TEXTURES:
        path = os.path.join(folder, name + "." + kind)
        WRITERS[kind](path, render(material))
        print(path)


if __name__ == "__main__":
    main()
