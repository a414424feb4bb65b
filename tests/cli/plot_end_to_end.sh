#!/usr/bin/env bash
# vx800 plot without a display: every graph kind of the demo file set as
# PNG, SVG and PDF pictures, then the failures.
#   plot_end_to_end.sh VX800 DEMO.VX8
set -euo pipefail
vx800=$1 demo=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$out/config  # no settings file: the defaults

fail() { echo "FAIL: $*" >&2; exit 1; }
magic() {  # magic FILE TEXT: the file starts with TEXT (after a NUL-free prefix)
  head -c 64 "$1" | LC_ALL=C grep -aq "$2" || fail "$1 is no ${3:-picture}"
}

for args in "ts" "depth --channel sal" "depth --channel ox --upcast" "time --channel depth" \
            "time --channel svel --series 2" "depth --channel opt1" "depth --channel sa-ct" \
            "time --channel sigma0-n2"; do
  name=$(echo "$args" | tr -c 'a-z0-9' '_')
  for type in png svg pdf; do
    # shellcheck disable=SC2086
    "$vx800" plot "$demo" --kind $args --out "$out/$name.$type" > "$out/said" 2> "$out/err" ||
      fail "plot $args .$type: $(cat "$out/err")"
    [ -s "$out/$name.$type" ] || fail "$name.$type is empty"
    [ ! -s "$out/err" ] || fail "plot $args .$type said on stderr: $(cat "$out/err")"
  done
  magic "$out/$name.png" PNG
  magic "$out/$name.svg" "<svg\|<?xml"
  magic "$out/$name.pdf" "%PDF"
done
# A picture with a line on it is larger than an empty frame: the T-S diagram
# holds its curve and labels.
[ "$(stat -c %s "$out/ts_.png")" -gt 20000 ] || fail "the T-S picture looks empty"

# Isopycnals: on by default (0.5 kg/m3), none with 0, sigma0 lines in CT-SA.
"$vx800" plot "$demo" --kind ts --isopycnals 0 --out "$out/bare.png" > /dev/null
"$vx800" plot "$demo" --kind ts --isopycnals 0.5 --out "$out/half.png" > /dev/null
"$vx800" plot "$demo" --kind ts --teos10 --out "$out/teos.svg" > /dev/null
cmp -s "$out/ts_.png" "$out/half.png" || fail "the default spacing is not 0.5"
! cmp -s "$out/bare.png" "$out/half.png" || fail "--isopycnals 0 drew the same picture"
grep -q "SA (g/kg)" "$out/teos.svg" || fail "the TEOS-10 diagram has no SA axis"
grep -q "26.5" "$out/teos.svg" || fail "the TEOS-10 diagram has no sigma0 label"
grep -q "N² (1/s²)" "$out/time___channel_sigma0_n2_.svg" || fail "the N2 chart has no title"

set +e
for bad in "--kind ts --isopycnals -1" "--kind ts --isopycnals x" "--kind depth --teos10" \
           "--kind time --channel depth --isopycnals 1"; do
  # shellcheck disable=SC2086
  "$vx800" plot "$demo" $bad --out "$out/x.png" 2> /dev/null; rc=$?
  [ $rc -eq 2 ] || fail "plot $bad gave $rc, not a usage error"
done
"$vx800" plot "$demo" --kind ts --out "$out/missing/x.png" 2> "$out/err"; rc=$?
set -e
[ $rc -eq 1 ] || fail "an unwritable picture gave $rc"
grep -q "$out/missing/x.png" "$out/err" || fail "the error does not name the picture"
set +e
"$vx800" plot "$demo" --kind depth --channel depth --out "$out/x.png" 2> /dev/null; rc=$?
[ $rc -eq 2 ] || fail "depth against depth gave $rc, not a usage error"
"$vx800" plot "$out/NOPE" --kind ts --out "$out/x.png" 2> "$out/err"; rc=$?
set -e
[ $rc -eq 1 ] || fail "a missing file gave $rc"
grep -q "NOPE.VX8" "$out/err" || fail "the error does not name the file"

# A section of the demo's three casts: each picture type, at the size asked.
base=${demo%.*}
for type in png svg pdf; do
  "$vx800" plot --kind section --series "$base:1" --series "$base:2" --series "$base:3" \
    --channel sal --size 640x400 --out "$out/section.$type" > /dev/null 2> "$out/err" ||
    fail "section .$type: $(cat "$out/err")"
done
magic "$out/section.png" PNG
magic "$out/section.svg" "<svg\|<?xml"
magic "$out/section.pdf" "%PDF"
# PNG: width and height are the big-endian words at bytes 16 and 20.
[ "$(od -An -tx1 -j16 -N8 "$out/section.png" | tr -d ' \n')" = "0000028000000190" ] ||
  fail "the section PNG is not 640x400"
grep -q "Distance (km)" "$out/section.svg" || fail "the section has no distance axis"
grep -q "Salinity" "$out/section.svg" || fail "the section has no channel title"

# Overlays: the demo's three casts (an hour apart from 08:00 on 14 May 2026,
# as the simulator writes them) on one graph, each series in its own colour
# with its legend line; the file may be named with or without .VX8.
base=${demo%.VX8}
"$vx800" plot "$demo" --kind ts --size 900x650 --overlay "$base:2" --overlay "$demo:3" \
  --out "$out/over.svg" > /dev/null 2> "$out/err" || fail "overlay: $(cat "$out/err")"
"$vx800" plot "$demo" --kind depth --size 900x650 --overlay "$base:3" --out "$out/over.png" \
  > /dev/null 2> "$out/err" || fail "depth overlay: $(cat "$out/err")"
for k in 1 2 3; do
  line=$(printf 'DEMO.VX8, series %d, 2026-05-14 %02d:00:00' "$k" $((7 + k)))
  grep -qF "$line" "$out/over.svg" || fail "the overlay has no legend line \"$line\""
done
# Three lines of points, each in a colour none of the others has.
# (The SVG sets the pen on a group, then lists the group's polylines.)
strokes=$(awk '/<g .*stroke="#/ { match($0, /stroke="#[0-9a-f]*"/); pen = substr($0, RSTART, RLENGTH) }
  /<polyline/ { if (gsub(/,/, ",") > 50) print pen }' "$out/over.svg" |
  grep -Ev '#([0-9a-f]{2})\1\1"' | sort -u | wc -l)  # not the isopycnals' grey
[ "$strokes" -eq 3 ] || fail "the overlay has $strokes long lines of different colours, not 3"
grep -q 'width="900"' "$out/over.svg" || fail "the overlay SVG is not 900 wide"
# The PNG header holds the size: 900 x 650.
[ "$(od -An -tx1 -j16 -N8 "$out/over.png" | tr -d ' \n')" = "000003840000028a" ] ||
  fail "the overlay PNG is not 900x650"

set +e
for bad in "$base:9" "$out/NOPE:1" "$base" "$base:0" "$base:x"; do
  "$vx800" plot "$demo" --kind depth --overlay "$bad" --out "$out/x.png" 2> "$out/err"; rc=$?
  [ $rc -eq 2 ] || fail "--overlay $bad gave $rc, not 2"
  grep -qF -- "$bad" "$out/err" || fail "the error does not name $bad: $(cat "$out/err")"
done
"$vx800" plot "$demo" --kind time --channel depth --overlay "$base:2" --out "$out/x.png" 2> /dev/null
rc=$?
set -e
[ $rc -eq 2 ] || fail "an overlay of time graphs gave $rc, not a usage error"
echo "plot: all kinds written"
