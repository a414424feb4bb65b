#!/usr/bin/env bash
# vx800 print without a display: the list, the tables and the graphs of a
# generated file set as PDF, read back with pdfinfo and pdftotext.
#   print_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$1 sim=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$out/config  # no settings file: the defaults
command -v pdfinfo > /dev/null && command -v pdftotext > /dev/null &&
  command -v pdftoppm > /dev/null ||
  { echo "pdfinfo, pdftotext and pdftoppm (poppler-utils) are needed" >&2; exit 1; }

fail() { echo "FAIL: $*" >&2; exit 1; }
# Two casts of 300 measurements each, numbered 1 to 600.
"$sim" make-sample "$out/S" --casts 2 --records 300 > /dev/null

print() {  # print NAME ARGS...: writes $out/NAME.pdf and its text
  local name=$1; shift
  "$vx800" print "$out/S" "$@" --out "$out/$name.pdf" > "$out/said" 2> "$out/err" ||
    fail "print $*: $(cat "$out/err")"
  [ ! -s "$out/err" ] || fail "print $* said on stderr: $(cat "$out/err")"
  pdftotext -layout "$out/$name.pdf" "$out/$name.txt"
}
pages() { pdfinfo "$1" | awk '/^Pages:/ {print $2}'; }
size() { pdfinfo "$1" | awk '/^Page size:/ {print $3 "x" $5}'; }

# Sheet sizes in points: A4 portrait 595 x 842, landscape 842 x 595.
check_sheet() {  # check_sheet NAME PAGES SIZE
  [ "$(pages "$out/$1.pdf")" = "$2" ] || fail "$1 has $(pages "$out/$1.pdf") pages, not $2"
  [ "$(size "$out/$1.pdf")" = "$3" ] || fail "$1 is $(size "$out/$1.pdf"), not $3"
  [ "$(grep -c 'File name: S.VX8' "$out/$1.txt")" = "$2" ] || fail "$1 lacks a header on a page"
}

# The whole list: each page "Page N" in turn, every measurement once, each
# series announced once, and every full page as long as the first.
print all --page list --all
n=$(pages "$out/all.pdf")
check_sheet all "$n" 595x842
for ((p = 1; p <= n; p++)); do
  [ "$(pdftotext -f $p -l $p -layout "$out/all.pdf" - | grep -cE "Page $p\$")" = 1 ] ||
    fail "page $p does not say Page $p"
done
# Rows: the measurement number first, then numbers, a date and a time.
rows=$(grep -E '^ *[0-9]+ +-?[0-9]' "$out/all.txt" | grep -E '[0-9]{2}:[0-9]{2}:[0-9]{2} *$' |
       awk '{print $1}')
[ "$rows" = "$(seq 1 600)" ] || fail "the list's rows are not measurements 1 to 600"
[ "$(grep -c '^Start of meas series no. 1. Date: ' "$out/all.txt")" = 1 ] || fail "series 1 line"
[ "$(grep -c '^Start of meas series no. 2. Date: ' "$out/all.txt")" = 1 ] || fail "series 2 line"
# (pdftotext may join "fi" into one ligature character.)
grep -qE '^List of VX810 data from .*S\.VX8\. +SCTD' "$out/all.txt" || fail "no list title"
# Lines below the headings of page 1 (rows and series lines): every page
# but the last holds as many, so the pages are ceil(lines / per page).
per_page=$(pdftotext -f 1 -l 1 -layout "$out/all.pdf" - |
           awk '/Meas +Sal/ {on = 1; next} on && NF {c++} END {print c}')
total=$(awk '/Meas +Sal/ {on = 1; next} /^File name:/ {on = 0} on && NF && !/^\f/ {c++} END {print c}' \
        "$out/all.txt")
[ "$total" -ge 604 ] || fail "only $total lines of rows and series lines"
[ "$n" = $(((total + per_page - 1) / per_page)) ] ||
  fail "$n pages for $total lines of $per_page a page"

# The selection: series 2 alone, in portrait; landscape on demand.
print two --page list --series 2
rows=$(grep -E '^ *[0-9]+ +-?[0-9]' "$out/two.txt" | grep -E ':[0-9]{2} *$' | awk '{print $1}')
[ "$(echo "$rows" | head -1)" -ge 301 ] || fail "series 2 starts at $(echo "$rows" | head -1)"
[ "$(echo "$rows" | tail -1)" -le 600 ] || fail "series 2 ends at $(echo "$rows" | tail -1)"
grep -q 'Measurement series number: 2' "$out/two.txt" || fail "the header names no series 2"
print wide --page list --landscape
[ "$(size "$out/wide.pdf")" = 842x595 ] || fail "--landscape list is $(size "$out/wide.pdf")"

# The standard depth table: the default standard depths (1, 2, 3, 5, 7,
# 10, 15, ...) down to the deepest measurement, one row each.
print table --page table
check_sheet table 1 595x842
depths=$(awk '/Press +Sal/ {on = 1; next} on && $1 ~ /^[0-9]+$/ {print $1}' "$out/table.txt" | tr '\n' ' ')
case "1 2 3 5 7 10 15 20 25 30 40 50 60 70 80 90 100 " in
  "$depths"*) ;;
  *) fail "the table's depths are '$depths'" ;;
esac
[ "$(echo "$depths" | wc -w)" -ge 8 ] || fail "too few table rows: $depths"
grep -q 'Down-cast selected' "$out/table.txt" || fail "no cast line above the table"

# Graphs: landscape by default, portrait on demand, two pages each with the
# header for the single-graph option, the T-S diagram on one page.
print graph --page graph
check_sheet graph 1 842x595
print graph2 --page graph --two-pages
check_sheet graph2 2 842x595
print tall --page graph --graph time --portrait
check_sheet tall 1 595x842
print ts --page graph --graph ts
check_sheet ts 1 842x595
pdfinfo "$out/ts.pdf" | grep -q 'VX800 TChart graph' || fail "the graph's document title"

# check_chart_edges PDF MARGIN_PT: the stacked charts' x-axis lines start
# and end in the same pixel columns, and nothing is drawn in the margins.
check_chart_edges() {
  pdftoppm -r 72 -gray -f 1 -l 1 "$1" "$out/raster"
  /usr/bin/python3 - "$out/raster-1.pgm" "$2" <<'PY' || fail "the charts of $1 do not line up within the margins"
import sys
data = open(sys.argv[1], "rb").read()
margin = float(sys.argv[2])
# Binary PGM: "P5", width, height, maximum, then one byte a pixel.
fields, at = [], 0
while len(fields) < 4:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
w, h = int(fields[1]), int(fields[2])
pixels = data[at + 1:]
row = lambda y: pixels[y * w:(y + 1) * w]
# The x axis of a chart is the longest black run of its rows: more than
# half the sheet's width.
axes, previous = [], -9
for y in range(h):
    r, best, start = row(y), (0, 0, 0), None
    for x in range(w + 1):
        dark = x < w and r[x] < 60
        if dark and start is None:
            start = x
        if not dark and start is not None:
            best = max(best, (x - start, start, x - 1))
            start = None
    if best[0] > w / 2:
        if previous < y - 1:  # not the same line, one more pixel thick
            axes.append((y, best[1], best[2]))
        previous = y
ok = len(axes) == 2
if ok and (abs(axes[0][1] - axes[1][1]) > 1 or abs(axes[0][2] - axes[1][2]) > 1):
    ok = False
if not ok:
    print("x axes (row, first, last column):", axes, file=sys.stderr)
# From the top of the upper chart's (grey) background on, nothing is drawn
# in the margins (a pixel of rounding allowed).
def wide_fill(y):
    run = longest = 0
    for v in row(y):
        run = run + 1 if v < 250 else 0
        longest = max(longest, run)
    return longest > w / 2
top = next((y for y in range(h) if wide_fill(y)), 0)
inner = (int(margin) - 1, w - int(margin) + 1, h - int(margin) + 1)
if top < inner[0]:
    print(f"the upper chart starts on row {top}, in the top margin", file=sys.stderr)
    ok = False
for y in range(top, h):
    r = row(y)
    ink = [x for x in range(w) if r[x] < 250]
    if not ink:
        continue
    if y >= inner[2] or ink[0] < inner[0] or ink[-1] >= inner[1]:
        print(f"ink in the margin on row {y} (columns {ink[0]} to {ink[-1]}), sheet {w} x {h}",
              file=sys.stderr)
        ok = False
        break
sys.exit(0 if ok else 1)
PY
}

# The two stacked charts share their left and right edges and stay inside
# margins of 2 cm (56.7 pt; one pixel a point at 72 dpi) on either sheet.
for turn in portrait landscape; do
  print "stacked-$turn" --page graph --$turn --margins 2,2,2,2
  check_chart_edges "$out/stacked-$turn.pdf" 56.69
done

# Margins are measured from the sheet's edges, which a PDF prints up to:
# the header's first word starts 10 mm (28.3 pt) from the left edge by
# default, 50 mm (141.7 pt) with a 5 cm left margin; in landscape the
# portrait top margin (3 cm: 85.0 pt) is on the left.
first_x() {  # first_x PDF: where the first "File" starts, in points
  pdftotext -bbox -f 1 -l 1 "$1" - | grep -m1 '>File<' | sed -E 's/.*xMin="([0-9.]+)".*/\1/'
}
near() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a - b < 0.6 && b - a < 0.6) }'; }
print indented --page table --margins 5,1,1,1
print turned --page graph --margins 1,1,3,1
near "$(first_x "$out/table.pdf")" 28.35 || fail "default margin at $(first_x "$out/table.pdf")"
near "$(first_x "$out/indented.pdf")" 141.73 || fail "5 cm margin at $(first_x "$out/indented.pdf")"
near "$(first_x "$out/turned.pdf")" 85.04 || fail "landscape margin at $(first_x "$out/turned.pdf")"

# Failures.
set +e
"$vx800" print "$out/S" --page list --out "$out/missing/x.pdf" 2> "$out/err"; rc=$?
[ $rc -eq 1 ] || fail "an unwritable PDF gave $rc"
grep -q "$out/missing/x.pdf" "$out/err" || fail "the error does not name the PDF"
"$vx800" print "$out/S" --page chart --out "$out/x.pdf" 2> /dev/null; rc=$?
[ $rc -eq 2 ] || fail "an unknown page gave $rc"
"$vx800" print "$out/S" --page list --margins 1,2,3 --out "$out/x.pdf" 2> /dev/null; rc=$?
[ $rc -eq 2 ] || fail "three margins gave $rc"
"$vx800" print "$out/S" --page list --portrait --landscape --out "$out/x.pdf" 2> /dev/null; rc=$?
[ $rc -eq 2 ] || fail "both orientations gave $rc"
"$vx800" print "$out/NOPE" --page list --out "$out/x.pdf" 2> "$out/err"; rc=$?
set -e
[ $rc -eq 1 ] || fail "a missing file gave $rc"
grep -q "NOPE.VX8" "$out/err" || fail "the error does not name the file"
[ ! -e "$out/x.pdf" ] || fail "a failed print left a PDF"
echo "print: list, tables and graphs written"
