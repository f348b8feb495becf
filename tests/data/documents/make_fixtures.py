#!/usr/bin/env python3
"""Writes the clean-up fixtures of this folder and the archived-text fixtures of ../text.

Archives are encoded here by a writer of their own, in the layout the platform's non-keyed archiver
uses (header "streamtyped", shared strings and classes referenced by number, NSAttributedString as a
string followed by runs of attribute dictionaries), so that the C++ reader is checked against an
encoder it does not share code with. Run it from anywhere: python3 make_fixtures.py
"""

import os
import plistlib
import struct
import datetime

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT = os.path.join(HERE, "..", "text")


class Archive:
    def __init__(self):
        self.out = bytearray([4, 11]) + b"streamtyped"
        self.strings = {}
        self.classes = {}
        self.count = 0
        self.integer(1000)

    def integer(self, v):
        if -110 <= v <= 127:
            self.out += struct.pack("<b", v)
        elif -32768 <= v <= 32767:
            self.out += b"\x81" + struct.pack("<h", v)
        else:
            self.out += b"\x82" + struct.pack("<i", v)

    def shared(self, s):
        if s in self.strings:
            self.integer(self.strings[s] - 110)
        else:
            self.out += b"\x84"
            self.integer(len(s))
            self.out += s
            self.strings[s] = len(self.strings)

    def group(self, encoding):
        self.shared(encoding)

    def begin(self, chain):
        self.out += b"\x84"
        self.count += 1
        for name, version in chain:
            if name in self.classes:
                self.integer(self.classes[name] - 110)
                return
            self.out += b"\x84"
            self.shared(name)
            self.integer(version)
            self.classes[name] = self.count
            self.count += 1
        self.out += b"\x85"

    def end(self):
        self.out += b"\x86"

    def real(self, v):
        # Whole numbers may be stored as integers; the readers accept both forms.
        if float(v).is_integer() and -110 <= v <= 127:
            self.integer(int(v))
        else:
            self.out += b"\x83" + struct.pack("<f", v)

    def string(self, text):
        self.begin([(b"NSString", 1), (b"NSObject", 0)])
        self.group(b"+")
        data = text.encode("utf-8")
        self.integer(len(data))
        self.out += data
        self.end()

    def color_rgb(self, r, g, b, a):
        self.begin([(b"NSColor", 0), (b"NSObject", 0)])
        self.group(b"c")
        self.out += bytes([1])
        self.group(b"ffff")
        for v in (r, g, b, a):
            self.real(v)
        self.end()

    def color_white(self, w, a):
        self.begin([(b"NSColor", 0), (b"NSObject", 0)])
        self.group(b"c")
        self.out += bytes([3])
        self.group(b"ff")
        self.real(w)
        self.real(a)
        self.end()

    def font(self, name, size):
        utf16 = b"\xfe\xff" + name.encode("utf-16-be")
        plist = struct.pack("<II", 6, len(utf16)) + utf16
        plist += b"\0" * ((4 - len(plist) % 4) % 4)
        self.begin([(b"NSFont", 21), (b"NSObject", 0)])
        self.group(b"i")
        self.integer(len(plist))
        self.group(b"[%dc]" % len(plist))
        self.out += plist
        self.group(b"f")
        self.real(size)
        for _ in range(4):
            self.group(b"c")
            self.out += b"\0"
        self.end()

    def paragraph_style(self, alignment):
        # The archived paragraph style is led by its alignment (0 left, 1 right, 2 centre).
        self.begin([(b"NSParagraphStyle", 0), (b"NSObject", 0)])
        self.group(b"cc")
        self.out += bytes([alignment, 0])
        self.end()

    def dictionary(self, entries):
        self.begin([(b"NSDictionary", 0), (b"NSObject", 0)])
        self.group(b"i")
        self.integer(len(entries))
        for key, write_value in entries:
            self.group(b"@")
            self.string(key)
            self.group(b"@")
            write_value()
        self.end()

    def attributed(self, text, runs):
        """runs: (length, dictionary number, entries or None when the number was used before)"""
        self.begin([(b"NSAttributedString", 0), (b"NSObject", 0)])
        self.group(b"@")
        self.string(text)
        for length, number, entries in runs:
            self.group(b"iI")
            self.integer(number)
            self.integer(length)
            if entries is not None:
                self.group(b"@")
                self.dictionary(entries)
        self.end()


def archived_text(text, runs):
    a = Archive()
    a.group(b"@")
    a.attributed(text, runs)
    return bytes(a.out)


def archived_rgb(r, g, b, alpha):
    a = Archive()
    a.group(b"@")
    a.color_rgb(r, g, b, alpha)
    return bytes(a.out)


def archived_white(w, alpha):
    a = Archive()
    a.group(b"@")
    a.color_white(w, alpha)
    return bytes(a.out)


def styled_hello():
    """"Hello world!", centred: "Hello " red Helvetica 24, "world" grey 0.5 in the same font, then the
    first dictionary again for "!"."""
    def first(a):
        return [("NSFont", lambda: a.font("Helvetica", 24.0)),
                ("NSColor", lambda: a.color_rgb(1.0, 0.0, 0.0, 1.0)),
                ("NSParagraphStyle", lambda: a.paragraph_style(2))]

    def second(a):
        return [("NSFont", lambda: a.font("Helvetica", 24.0)),
                ("NSColor", lambda: a.color_white(0.5, 1.0)),
                ("NSParagraphStyle", lambda: a.paragraph_style(2))]

    a = Archive()
    a.group(b"@")
    a.begin([(b"NSAttributedString", 0), (b"NSObject", 0)])
    a.group(b"@")
    a.string("Hello world!")
    a.group(b"iI"); a.integer(1); a.integer(6); a.group(b"@"); a.dictionary(first(a))
    a.group(b"iI"); a.integer(2); a.integer(5); a.group(b"@"); a.dictionary(second(a))
    a.group(b"iI"); a.integer(1); a.integer(1)
    a.end()
    return bytes(a.out)


RTF_CENTRED = (
    "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
    "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n"
    "{\\colortbl;\\red255\\green255\\blue255;\\red0\\green0\\blue255;}\n"
    "{\\*\\expandedcolortbl;;\\csgenericrgb\\c0\\c0\\c100000;}\n"
    "\\pard\\tx566\\pardirnatural\\qc\\partightenfactor0\n\n"
    "\\f0\\fs36 \\cf2 Rebuilt from RTF}")


def item(**keys):
    # "case" names the item for the tests; clean-up keeps keys it does not know.
    return dict(keys)


def cleanup_document():
    items = [
        # 0-2: offsets of centred and other positions
        item(case="centre", watermarkType_iOS=1, location=4, offsetX=10, offsetY=20, string="centre"),
        item(case="top-centre", watermarkType_iOS=1, location=1, offsetX=5, offsetY=7, string="top centre"),
        item(case="bottom-right", watermarkType_iOS=1, location=8, offsetX=3, offsetY=4, string="bottom right"),
        # 3: a real offset
        item(case="real-offsets", watermarkType_iOS=1, location=0, offsetX=12.7, offsetY=-3.9, string="real offsets"),
        # 4: archived text that is empty, and no other form
        item(case="empty-archive", watermarkType_iOS=1, string=archived_text("", [])),
        # 5: a plain string beside an older plain form
        item(case="plain-beside-old", watermarkType_iOS=1, string="new text", string_UTF8TEXT="old text"),
        # 6: RTF only
        item(case="rtf-only", watermarkType_iOS=1, string_RTF=RTF_CENTRED),
        # 7: a transparent text colour
        item(case="transparent", watermarkType_iOS=1, string="invisible", foregroundColorRGBA="RGBA:0.200000,0.400000,0.600000,0.000000"),
        # 8, 9: vector art from the document level
        item(case="vector-a", watermarkType_iOS=4, location=2),
        item(case="vector-b", watermarkType_iOS=4, location=6),
        # 10: banner keys
        item(case="banner", watermarkType_iOS=12, string="banner", rotation=15, repeat=True, cornerRadius=4.0,
             frameThickness=2.0, scaleType=1, scale=50, opacity=0.5),
        # 11: hidden text keys
        item(case="hidden", watermarkType_iOS=8, string="hidden", dropshadow=3.0, dropshadowColorRGBA="RGBA:0,0,0,1",
             dropshadowDirection=45.0, dropshadowRadius=2.0, foregroundColorRGBA="RGBA:1,1,1,1", scale=20),
        # 12: an archived colour beside an older string form
        item(case="archived-colour", watermarkType_iOS=1, string="coloured", foregroundColorRGBA="RGBA:1.000000,0.000000,0.000000,1.000000",
             foregroundColor=archived_rgb(0.0, 0.0, 1.0, 1.0)),
        # 13: no kind, no graphic
        item(case="no-kind", string="no kind", location=0),
        # 14: header keys, mode and mobile-edition keys inside an item
        item(case="stray-keys", watermarkType_iOS=1, string="stray keys", version="V4.0", Software="x", SoftwareOS="y",
             Enabled=True, Shared=False, ReadOnly=False, mode=3, textAlignment=1, tile_iOS=1,
             sizeMode_iOS=2, photoFilter_iOS="sepia", locationUnits=1, textboxPadding=2.5),
        # 15: a graphic without kind
        item(case="graphic-no-kind", graphicsPath="~/Pictures/logo.png", location=2),
        # 16: an archived colour without string form, and colour text under a plain key
        item(case="colour-without-string", watermarkType_iOS=3, graphicsPath="~/Pictures/logo.png", backgroundColor=archived_white(0.25, 0.5),
             borderColor="RGBA:0.1,0.2,0.3,1"),
        # 19: light-table keys
        # 18: styled text archived by the platform
        item(case="archived-styled", watermarkType_iOS=1, string=styled_hello(), textFontName="Old", textFontSize=9.0),
        item(case="framed", watermarkType_iOS=1, string="framed", frame="{{0, 0}, {10, 10}}", frameAsString="{{0, 0}, {10, 10}}"),
    ]
    return {
        "Name": "Clean-up cases",
        "ID": "6E0B8A4C-2A7D-4F0E-9C7B-1D2E3F405162",
        "LastModified": datetime.datetime(2020, 5, 17, 10, 30, 0),
        "Enabled": True, "Shared": False, "ReadOnly": False,
        "version": "V4.2", "Software": "Quazel Pro V1.30.0", "SoftwareOS": "MacOS X V10.15.7",
        "embedded-vector-art": b"\x00vector",
        "EmbeddedHTMLSummary": "<p>summary</p>",
        "kWmkEmbeddedPreview": b"\xff\xd8\xff",
        "WatermarkItems": items,
    }


def document_kind_document():
    return {
        "Name": "Arc everywhere",
        "ID": "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0",
        "version": "V4.0",
        "watermarkType_iOS": 2,
        "WatermarkItems": [item(watermarkType_iOS=1, string="one"), item(watermarkType_iOS=1, string="two")],
    }


def unreadable_text_document():
    garbage = b"\x04\x0bstreamtyped\x81\xe8\x03\x84\x01@\x84\x84"  # cut inside the first object
    return {
        "Name": "Unreadable text",
        "ID": "11111111-2222-3333-4444-555555555555",
        "version": "V4.2", "Software": "Quazel Pro V2.0", "SoftwareOS": "MacOS X V10.15.7",
        "WatermarkItems": [
            item(case="unreadable-with-rtf", watermarkType_iOS=1, string=garbage, string_RTF=RTF_CENTRED,
                 string_UTF8TEXT="Rebuilt from RTF"),
            item(case="unreadable-with-plain", watermarkType_iOS=1, string=garbage, string_UTF8TEXT="plain only"),
            item(case="unreadable-all-empty", watermarkType_iOS=1, string=garbage, string_RTF="", string_UTF8TEXT=""),
            item(case="empty-archive-with-plain", watermarkType_iOS=1, string=archived_text("", []), string_UTF8TEXT="still here"),
        ],
    }


def main():
    with open(os.path.join(HERE, "cleanup-cases.plist"), "wb") as f:
        plistlib.dump(cleanup_document(), f, fmt=plistlib.FMT_XML, sort_keys=True)
    with open(os.path.join(HERE, "document-level-kind.plist"), "wb") as f:
        plistlib.dump(document_kind_document(), f, fmt=plistlib.FMT_XML, sort_keys=True)
    with open(os.path.join(HERE, "unreadable-text.plist"), "wb") as f:
        plistlib.dump(unreadable_text_document(), f, fmt=plistlib.FMT_XML, sort_keys=True)
    os.makedirs(TEXT, exist_ok=True)
    with open(os.path.join(TEXT, "styled-hello.typedstream"), "wb") as f:
        f.write(styled_hello())
    with open(os.path.join(TEXT, "grey-colour.typedstream"), "wb") as f:
        f.write(archived_white(0.25, 0.5))


if __name__ == "__main__":
    main()
