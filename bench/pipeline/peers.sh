#!/bin/sh
# The command snippets are expanded by the shell xargs starts for each file, not here.
# shellcheck disable=SC2016
# Times other tools doing a run's work over a folder of JPEG files, one file at a time and as many
# at a time as there are cores, for the table in bench/README.md:
#   libvips    a logo composited over every picture (vips composite2)
#   ImageMagick a line of text annotated on every picture (convert -annotate)
# and, with --fit N, every picture fitted into N x N (vipsthumbnail -s N).
# Every output is quality 85, progressive, with the input's metadata.
# Needs libvips-tools and imagemagick (both installed by scripts/install-deps).
#
#   bench/pipeline/peers.sh FOLDER [--fit N]
set -eu

folder=${1:?usage: peers.sh FOLDER [--fit N]}
fit=0
if [ "${2:-}" = "--fit" ]; then
    fit=${3:?--fit needs a size}
fi
for tool in vips vipsthumbnail convert; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        case $tool in
            convert) package=imagemagick ;;
            *) package=libvips-tools ;;
        esac
        echo "$tool is missing: install the Debian package $package" >&2
        exit 1
    fi
done

# ImageMagick 6's own program, not a wrapper that may stand before it on the PATH.
magick=$(command -v convert-im6.q16 || command -v convert)
work=$(mktemp -d "${TMPDIR:-/tmp}/qz-peers-XXXXXX")
trap 'rm -rf "$work"' EXIT
cores=$(nproc)
"$magick" -size 800x260 xc:none -fill 'rgba(20,30,60,0.6)' -draw 'roundrectangle 4,4 796,256 40,40' \
    -fill 'rgba(250,190,40,0.9)' -draw 'circle 130,130 130,40' "$work/logo.png"

# Runs COMMAND (a shell snippet reading the input from $1 and writing $o) over every file, P at a
# time, and prints the wall time.
timed() {
    label=$1 parallel=$2 command=$3
    rm -rf "$work/out" && mkdir "$work/out"
    start=$(date +%s.%N)
    find -L "$folder" -maxdepth 1 -type f \( -iname '*.jpg' -o -iname '*.jpeg' \) -print0 | sort -z |
        xargs -0 -P "$parallel" -I{} sh -c "o=\"\$2/\$(basename \"\$1\")\"; $command" sh {} "$work/out"
    end=$(date +%s.%N)
    printf '%-52s %6.1f s  (%d files)\n' "$label, $parallel at a time" "$(echo "$end - $start" | bc)" \
        "$(find "$work/out" -type f | wc -l)"
}

vips_run='vips composite2 "$1" '"$work"'/logo.png "$o[Q=85,interlace]" over --x 200 --y 200'
magick_run="$magick"' "$1" -pointsize 160 -fill "rgba(255,255,255,0.8)" -annotate +200+400 "(c) 2024 Jane Doe, all rights reserved" -quality 85 -interlace JPEG "$o"'
for p in 1 "$cores"; do
    timed "libvips composite2" "$p" "$vips_run"
    timed "ImageMagick -annotate" "$p" "$magick_run"
done
if [ "$fit" -gt 0 ]; then
    thumb_run='vipsthumbnail "$1" -s '"$fit"' -o "$o[Q=85,interlace]"'
    for p in 1 "$cores"; do
        timed "vipsthumbnail -s $fit" "$p" "$thumb_run"
    done
fi
