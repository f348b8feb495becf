#!/bin/sh
# Makes COUNT camera-like 24-megapixel JPEGs (6000 x 4000, 4:2:0, quality 92, with the EXIF, GPS
# and IPTC a camera and a photo desk leave) in FOLDER, named photo-001.jpg ...; files already there
# are kept. Each picture is a different fractal landscape with sensor noise.
# Needs ImageMagick (Debian: imagemagick) and exiftool (Debian: libimage-exiftool-perl).
#   bench/pipeline/make-camera-photos.sh FOLDER [COUNT]
set -eu
folder=${1:?usage: make-camera-photos.sh FOLDER [COUNT]}
count=${2:-40}
for tool in convert:imagemagick exiftool:libimage-exiftool-perl; do
    command -v "${tool%%:*}" >/dev/null 2>&1 || { echo "${tool%%:*} is missing: install the Debian package ${tool#*:}" >&2; exit 2; }
done
mkdir -p "$folder"
jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 4 ] && jobs=4
seq 1 "$count" | xargs -P "$jobs" -I{} sh -c '
    n=$(printf "%03d" {})
    out="$1/photo-$n.jpg"
    [ -s "$out" ] && exit 0
    tmp="$1/.photo-$n.tmp.jpg"
    convert -seed {} -size 1500x1000 plasma:fractal -resize 6000x4000\! -attenuate 0.4 +noise Gaussian \
        -sampling-factor 2x2 -quality 92 "$tmp"
    exiftool -q -overwrite_original -Make=Canon "-Model=Canon EOS 5D Mark IV" -Orientation#=1 \
        "-DateTimeOriginal=2024:05:01 14:$n:00" "-CreateDate=2024:05:01 14:$n:00" -ExposureTime=1/250 \
        -FNumber=2.8 -ISO=400 -FocalLength=35 "-LensModel=EF24-70mm f/2.8L II USM" \
        "-Artist=Jane Doe" "-Copyright=(c) 2024 Jane Doe" -GPSLatitude=38.6916 -GPSLatitudeRef=N \
        -GPSLongitude=9.216 -GPSLongitudeRef=W "-Keywords=harbour" "-City=Lisboa" \
        "-Caption-Abstract=Frame $n" "$tmp"
    mv "$tmp" "$out"
' sh "$folder"
