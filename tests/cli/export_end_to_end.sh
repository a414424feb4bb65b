#!/usr/bin/env bash
# vx800 export and vx800 list through the real executables.
# usage: export_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$1 sim=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/in"
"$sim" make-sample "$work/in/a" --casts 2 --records 20 >/dev/null
"$sim" make-sample "$work/in/b" --casts 1 --records 10 >/dev/null
printf 'broken' > "$work/in/c.VX8"

out=$("$vx800" export -y "$work/in" "$work/out" </dev/null)
echo "$out"
grep -qx 'Files found: 3' <<<"$out" || fail "found"
grep -qx 'Files exported: 2' <<<"$out" || fail "exported"
grep -qx 'Unreadable files: 1' <<<"$out" || fail "unreadable"
[ -f "$work/out/a.txt" ] && [ -f "$work/out/b.txt" ] || fail "lists written"
head -c 17 "$work/out/a.txt" | grep -q '^From file: a' || fail "list content"

out=$("$vx800" export -y "$work/in" "$work/out" </dev/null)
grep -qx 'Files skipped: 2' <<<"$out" || fail "skipped on the second run"
out=$("$vx800" export -y --overwrite "$work/in" "$work/out" </dev/null)
grep -qx 'Files overwritten: 2' <<<"$out" || fail "overwritten"

if "$vx800" export -y "$work/missing" </dev/null 2>/dev/null; then fail "missing folder accepted"; fi
: > "$work/afile"
if "$vx800" export -y "$work/in" "$work/afile/sub" </dev/null 2>"$work/err"; then fail "bad target accepted"; fi
grep -q 'Unable to create directory' "$work/err" || fail "bad target message"

"$vx800" list "$work/in/a" --out "$work/a.prn" --msdos
head -c 8 "$work/a.prn" | grep -q '^FileName' || fail "msdos list"
"$vx800" list "$work/in/a" --series 2 --ud | grep -q 'Dc/Uc' || fail "series list with the cast column"
if "$vx800" list "$work/in/c" 2>/dev/null; then fail "broken file listed"; fi
# A set copied from media that ignore case, named as the user typed it.
mkdir -p "$work/case"
"$sim" make-sample "$work/case/Cast" --casts 1 --records 10 >/dev/null
for f in "$work"/case/Cast.*; do mv "$f" "${f%.*}.$(tr 'A-Z' 'a-z' <<<"${f##*.}")"; done
"$vx800" info "$work/case/Cast.vx8" | grep -q 'Measurements: *10' || fail "lower-case set"
"$vx800" list "$work/case/CAST.VX8" --out "$work/case.txt" || fail "set typed in upper case"
[ -f "$work/case/Cast.vx8" ] && [ ! -e "$work/case/Cast.VX8" ] || fail "names kept"
if "$vx800" info "$work/case/Nope.Vx8" 2>"$work/err"; then fail "missing set"; fi
grep -q 'Nope.Vx8' "$work/err" || fail "the error names the file given: $(cat "$work/err")"

# "File type not compatible." is said once.
cp "$work/in/b.VX8" "$work/new.VX8"
printf '\x0d\x00' | dd of="$work/new.VX8" conv=notrunc status=none
if "$vx800" info "$work/new.VX8" 2>"$work/err"; then fail "type 13 accepted"; fi
[ "$(grep -c 'File type not compatible.' "$work/err")" = 1 ] || fail "told $(cat "$work/err")"
echo "export end to end: all good"
