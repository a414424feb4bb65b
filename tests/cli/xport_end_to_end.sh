#!/usr/bin/env bash
# vx800 split, export-table, tide, surfer and import as a user runs them:
# every command answers --help without writing files; a capture of the
# simulator program's memory dump (its converter's page, fetched over TCP
# loopback) imports into the same set that vx800 download reads from it.
# usage: xport_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$1 sim=$2
work=$(mktemp -d)
simpid=
cleanup() {
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
deadline=60

cd "$work"
for cmd in split export-table tide surfer import; do
    out=$("$vx800" $cmd --help) || fail "$cmd --help exit status"
    grep -q "^usage: vx800 $cmd" <<<"$out" || fail "$cmd --help: $out"
    "$vx800" $cmd --out x --help >/dev/null || fail "$cmd --out x --help"
done
[ -z "$(ls -A)" ] || fail "--help wrote files: $(ls -A)"

"$sim" make-sample src --casts 3 --records 20 >/dev/null

# split: 20 + 40 measurements, the parts' main files are the input's bytes
out=$("$vx800" split src.VX8 --at 2 --first one --last two)
grep -q "^20 measurements written to one.VX8" <<<"$out" || fail "split: $out"
cmp <(head -c $((52 + 20 * 52)) src.VX8) one.VX8 || fail "first part bytes"
cmp <(head -c 52 src.VX8; tail -c +$((52 + 20 * 52 + 1)) src.VX8) two.VX8 || fail "last part bytes"
"$vx800" split src --at 1 --first a --last b 2>err && fail "split at 1 accepted"
grep -q "Invalid split point" err || fail "split at 1: $(cat err)"
"$vx800" split src --at 2 --first ./src --last b 2>err && fail "split over the input accepted"
[ ! -e b.VX8 ] || fail "a refused split wrote b"

# export-table: one file for all series, a file per series, one series
"$vx800" export-table src --kind depth --out all.txt
[ "$(grep -c '^Series nr: ' all.txt)" = 3 ] || fail "all series: $(head all.txt)"
[ "$(grep -c '^From file: ' all.txt)" = 1 ] || fail "From file once"
[ "$(grep -c -- '^-------------------' all.txt)" = 2 ] || fail "separator lines"
grep -q $'\r$' all.txt || fail "no CR LF"
"$vx800" export-table src --kind temp --out t.prn --layout msdos --separate --sep tab
[ -f t_Ser01.prn ] && [ -f t_Ser03.prn ] || fail "separate files: $(ls)"
head -1 t_Ser02.prn | grep -q $'^FileName\tSer\tStartDate\tStartTime\tTemp' || fail "msdos heading"
"$vx800" export-table src --kind sect --out s2.txt --series 2
grep -q '^Series nr: 2' s2.txt || fail "--series 2"

# tide
"$vx800" tide src --out w.TD1 --lat "59 12 42.1 N" --lon "10 30 0 W" --density 1.025
grep -q '^\*\* Meter No.: 1234, SG: 1.025' w.TD1 || fail "tide header"
[ "$(head -1 w.TD1)" = "* File: $(pwd -P)/w.TD1"$'\r' ] || fail "tide file line: $(head -1 w.TD1)"
grep -q -- ' -10:30:00.0 059:12:42.1 ' w.TD1 || fail "tide position: $(sed -n 8p w.TD1)"
"$vx800" tide src --out bad.TD1 --lat "59 12 60 N" 2>err && fail "60 seconds accepted"
grep -q 'Invalid data in latitude.' err || fail "tide check: $(cat err)"

# surfer
"$vx800" surfer --out sec --station src:1:0 --station src.VX8:3:20:90
[ -f sec.DAT ] && [ -f sec.DRF ] && [ -f sec.BLN ] || fail "surfer files: $(ls)"
[ "$(head -1 sec.BLN | tr -d '\r')" = "4 1" ] || fail "blanking header"
grep -q '^   2     20   src  ' sec.DRF || fail "summary: $(cat sec.DRF)"

# import of a capture of the simulator's dump, against its download
"$sim" instrument --tcp 0 --file src.VX8 --baud 115200 >sim.out 2>&1 &
simpid=$!
end=$((SECONDS + deadline))
until where=$(sed -n 's/^vx800sim: tcp //p' sim.out) && [ -n "$where" ]; do
    kill -0 "$simpid" 2>/dev/null || fail "simulator ended: $(cat sim.out)"
    [ $SECONDS -lt $end ] || fail "simulator announced no port"
    sleep 0.05
done
timeout $deadline "$vx800" download --port "$where" --out dl --timeout 20 >/dev/null
exec 3<>"/dev/tcp/${where%:*}/${where#*:}"
printf 'GET /dump.htm HTTP/1.0\r\nHost: %s\r\n\r\n' "$where" >&3
timeout $deadline cat <&3 >capture.txt
exec 3<&-
kill "$simpid"; wait "$simpid" || true; simpid=
out=$("$vx800" import capture.txt --out imp)
grep -q "^60 measurements saved to imp.VX8" <<<"$out" || fail "import: $out"
for ext in VX8 OX2 OP2 RF2; do
    cmp "dl.$ext" "imp.$ext" || fail "imported .$ext differs from the download"
done

# a burst file and a station file
printf 'Burst data from TRYX instrument\r\nDigi Bar:20260514-080000;77\r\n*0001 12.5\r\n*0002 12.6\r\n' >b.burst
"$vx800" import b.burst --out burst | grep -q '^2 measurements saved' || fail "burst import"
printf 'Station no: 12\r\nCH1 SCTD 810 Ser.No. 4321\r\nDATE 26-05-14 TIME 08:00:00\r\nCH1  N T 11.9 P 0.3\r\nDATE 26-05-14 TIME 08:10:00\r\nCH1  N T 11.8 P 0.4\r\n' >st.txt
"$vx800" import st.txt --out st | grep -q '^2 measurements saved' || fail "station import"
"$vx800" info st | grep -q 'Instrument no.: *4321$' || fail "station instrument"
printf 'DATE 26-05-14 TIME 08:00:00 INTV 1SEC\r\nTD 5\r\nN0001 T 023 P 1.0\r\nN0002 T 10.0 P 2.0\r\nEND OF DATA\r\n' >bad.txt
"$vx800" import bad.txt --out bad 2>err && fail "a bad value was saved"
[ ! -e bad.VX8 ] || fail "bad.VX8 written"
grep -q "bad.txt has unreadable values or gaps: measurement 1 (line 3); nothing was saved" err ||
    fail "the refusal does not say where: $(cat err)"
# a capture cut off before its end line: kept, and said so with exit status 3
printf 'DATE 26-05-14 TIME 08:00:00 INTV 1SEC\r\nTD 5\r\nN0001 T 10.0 P 1.0\r\nN0002 T 10.1 P 2.0\r\nN0003 T 10.2 P 3.0\r\n' >cut.txt
set +e
out=$("$vx800" import cut.txt --out cut 2>err); rc=$?
set -e
[ $rc -eq 3 ] || fail "a capture without its end line exits $rc"
grep -q '^3 measurements saved to cut.VX8' <<<"$out" || fail "cut import: $out"
grep -q 'cut.txt: capture ends without its end line after measurement 3; partial set saved' err ||
    fail "cut import says: $(cat err)"
echo "xport end to end: all good"
