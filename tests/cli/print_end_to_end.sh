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
command -v pdfinfo > /dev/null && command -v pdftotext > /dev/null ||
  { echo "pdfinfo and pdftotext (poppler-utils) are needed" >&2; exit 1; }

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
