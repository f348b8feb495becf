#!/usr/bin/env python3
"""Writes the sample watermark files of ../Samples and the picture ../SamplePreview.JPG.

The samples are imported into the watermark list when it is filled anew; each has a fixed
identifier, so importing them again restores them. The logo sample carries its graphic embedded,
named by a path in the support folder, where the import writes it. Needs ImageMagick's convert.
Run it from anywhere: python3 make-samples.py
"""

import datetime
import os
import plistlib
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..")
SAMPLES = os.path.join(RESOURCES, "Samples")

SUPPORT = "~/Library/Application Support/Corvanta/Quazel Pro"
LOGO_PATH = SUPPORT + "/Samples/Sample Logo.png"
STAMP = datetime.datetime(2024, 1, 1, 12, 0, 0)


def header(identifier, name):
    return {
        "Name": name,
        "ID": identifier,
        "LastModified": STAMP,
        "Enabled": True,
        "Shared": False,
        "ReadOnly": False,
        "version": "V4.2",
        "Software": "Quazel Pro V4.2.0",
        "SoftwareOS": "MacOS X V10.6.1",
    }


def common(location, scale, opacity):
    return {
        "location": location,
        "locationUnits": 0,
        "offsetX": 3,
        "offsetY": 3,
        "scale": float(scale),
        "scaleType": 1,
        "opacity": float(opacity),
        "rotation": 0,
        "repeat": False,
        "effect": 0,
        "CGBlendMode": 1000,
        "cornerRadius": 5.0,
        "frameThickness": 0.0,
        "textboxPadding": 0.0,
        "dropshadow": 3.0,
        "dropshadowRadius": 5.0,
        "dropshadowDirection": 225.0,
        "dropshadowColorRGBA": "RGBA:0.000000,0.000000,0.000000,0.600000",
        "borderColorRGBA": "RGBA:0.000000,0.000000,0.000000,1.000000",
        "backgroundColorRGBA": "RGBA:0.000000,0.000000,0.000000,0.000000",
    }


def rtf(text, font, size):
    escaped = text.replace("\\", "\\\\").replace("{", "\\{").replace("}", "\\}")
    escaped = "".join(c if ord(c) < 128 else "\\u%d?" % ord(c) for c in escaped)
    return ("{\\rtf1\\ansi\\ansicpg1252\\cocoartf1038\\cocoasubrtf360\n"
            "{\\fonttbl\\f0\\fswiss\\fcharset0 %s;}\n"
            "{\\colortbl;\\red255\\green255\\blue255;}\n"
            "\\pard\\qc\\f0\\fs%d \\cf1 %s}" % (font, size * 2, escaped))


def text_item(text):
    item = common(8, 35, 0.85)
    item.update({
        "watermarkType_iOS": 1,
        "string": text,
        "string_UTF8TEXT": text,
        "string_RTF": rtf(text, "Helvetica-Bold", 36),
        "textFontName": "Helvetica-Bold",
        "textFontSize": 36.0,
        "textAlignment": 1,
        "textAlignment_iOS": 1,
        "foregroundColorRGBA": "RGBA:1.000000,1.000000,1.000000,1.000000",
        "outlineColorRGBA": "RGBA:0.000000,0.000000,0.000000,1.000000",
        "outlineThickness": 0.0,
    })
    return item


def logo_item():
    item = common(2, 20, 0.7)
    item.update({
        "watermarkType_iOS": 3,
        "graphicsPath": LOGO_PATH,
        "knockOutWhite": False,
    })
    return item


def make_logo_png():
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "logo.png")
        subprocess.run(["convert", "-size", "240x96", "xc:none", "-fill", "#ffffffd0",
                        "-stroke", "#00000080", "-strokewidth", "2",
                        "-font", "DejaVu-Sans-Bold", "-pointsize", "56", "-gravity", "center",
                        "-annotate", "0", "Logo", "-strip",
                        "-define", "png:exclude-chunks=date,time", out], check=True)
        with open(out, "rb") as f:
            return f.read()


def write(name, document):
    with open(os.path.join(SAMPLES, name), "wb") as f:
        plistlib.dump(document, f, fmt=plistlib.FMT_XML, sort_keys=True)


def main():
    os.makedirs(SAMPLES, exist_ok=True)

    copyright_sample = header("6E0B7C52-3A7D-4F0E-9C41-2B8D5A1F7E30", "Sample Copyright")
    copyright_sample["WatermarkItems"] = [text_item("\u00a9 <Year> All Rights Reserved")]
    write("Sample Copyright.qzk4", copyright_sample)

    logo_sample = header("B4F2E9A1-7C3D-4E58-8A06-D19C2F5B6E47", "Sample Logo")
    logo_sample["WatermarkItems"] = [logo_item(), text_item("<Label+Model>")]
    logo_sample["WatermarkItems"][1]["location"] = 6
    logo_sample["WatermarkItems"][1]["scale"] = 25.0
    logo_sample["imbedded"] = [LOGO_PATH, make_logo_png()]
    write("Sample Logo.qzk4", logo_sample)

    # A plain landscape: a sky over a textured meadow.
    subprocess.run(["convert",
                    "(", "-size", "1200x460", "gradient:#4f86d0-#e4eef7", ")",
                    "(", "-size", "1200x340", "-seed", "7", "plasma:#3f7d2c-#8a7440", "-blur", "0x1", ")",
                    "-append", "-strip", "-quality", "72",
                    os.path.join(RESOURCES, "SamplePreview.JPG")], check=True)


if __name__ == "__main__":
    main()
