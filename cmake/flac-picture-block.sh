#!/bin/sh
# Prints, in base64, the FLAC picture block that Ogg files carry as METADATA_BLOCK_PICTURE: a front
# cover holding the given PNG. ffmpeg cannot attach a picture to Ogg itself.
#   flac-picture-block.sh PICTURE.png WIDTH HEIGHT
set -eu
be32() {
    printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($1 >> 24 & 255)) $(($1 >> 16 & 255)) $(($1 >> 8 & 255)) $(($1 & 255)))"
}
size=$(wc -c < "$1")
# Type 3 (front cover), the MIME type, no description, the size, 24 bits a pixel, no palette.
{ be32 3; be32 9; printf 'image/png'; be32 0; be32 "$2"; be32 "$3"; be32 24; be32 0; be32 "$size"; cat "$1"; } | base64 -w0
