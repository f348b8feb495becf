#!/usr/bin/env python3
"""Writes ../hud_titlebar-close.tiff: the 13 x 13 close button of the attached popover windows,
a dark disc with a light cross on a transparent ground. Needs ImageMagick's convert.
Run it from anywhere: python3 make-close-button.py
"""

import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = os.path.join(HERE, "..", "hud_titlebar-close.tiff")

subprocess.run(
    [
        "convert", "-size", "52x52", "xc:none",
        "-fill", "#3a3a3acc", "-stroke", "#e6e6e6", "-strokewidth", "3",
        "-draw", "circle 26,26 26,3",
        "-stroke", "#f2f2f2", "-strokewidth", "6",
        "-draw", "line 17,17 35,35", "-draw", "line 35,17 17,35",
        "-filter", "Box", "-resize", "13x13",
        "-define", "tiff:alpha=associated", "-depth", "8", "-compress", "LZW", "-strip",
        TARGET,
    ],
    check=True,
)
