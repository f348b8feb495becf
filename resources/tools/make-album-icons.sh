#!/bin/sh
# Draws the album icons of the notarisation windows ("pictTypeAlbum", "pictWmkTypeAlbum",
# "quazel16icon") from their SVG sources in album-icons/ into resources/icons, at the size each
# source states. Needs rsvg-convert (package librsvg2-bin).
#
#     sh resources/tools/make-album-icons.sh
set -eu
here=$(dirname "$0")
for source in "$here"/album-icons/*.svg; do
    name=$(basename "$source" .svg)
    rsvg-convert --format=png --output="$here/../icons/$name.png" "$source"
done
