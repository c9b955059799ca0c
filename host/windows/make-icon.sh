#!/usr/bin/env bash
# Rebuilds mailsift.ico (icon group 101 of the program) from brand-mark.svg, the white handshake on the
# rounded #0681AE square, as 32-bit images of 16, 24, 32, 48, 64, 128 and 256 pixels.
# Needs the Qt SVG development files (to render) and ImageMagick (to pack the icon).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -fPIC -O1 "$here/../tools/render-svg.cpp" -o "$work/render-svg" \
    $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
frames=()
for size in 16 24 32 48 64 128 256; do
    QT_QPA_PLATFORM=offscreen "$work/render-svg" "$here/brand-mark.svg" "$size" "$work/mark-$size.png"
    frames+=("PNG32:$work/mark-$size.png")
done
convert "${frames[@]}" "$here/mailsift.ico"
echo "make-icon: wrote $here/mailsift.ico"
