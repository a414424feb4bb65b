#!/usr/bin/env bash
# vx800 coef and vx800 rinko against vx800sim on a real pseudo-terminal,
# checked on what the commands print and on the simulator's own log of the
# values typed into its coefficient lists. Expected coefficients: the
# factory line 0, 0.08 divided by the free-air reading (0.08 / (1.02 / 1.01)
# = 7.9215686275E-02), worked out by hand.
# usage: coef_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$1 sim=$2
work=$(mktemp -d)
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
deadline=60  # seconds; only reached when something is broken

"$sim" instrument --pty --casts 1 --records 5 --coef-log "$work/coef.log" >"$work/sim.out" 2>&1 &
pid=$!
end=$((SECONDS + deadline))
until pty=$(sed -n "s/^vx800sim: pty //p" "$work/sim.out" 2>/dev/null) && [ -n "$pty" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the simulator ended: $(cat "$work/sim.out")"
    [ $SECONDS -lt $end ] || fail "no pseudo-terminal announced"
    sleep 0.05
done

run() { timeout $deadline "$vx800" "$@" 2>"$work/err"; }
expect() {  # expect WHAT WANT GOT
    [ "$3" = "$2" ] || fail "$1 printed
$3
instead of
$2"
}

out=$(run coef read --port "$pty" --list sensors --codes AO,BO,CO,DO) || fail "read: $(cat "$work/err")"
expect "coef read" "AO +0.0000000000E+00
BO +8.0000000000E-02
CO +0.0000000000E+00
DO +0.0000000000E+00" "$out"

out=$(run rinko --port "$pty" --channel 1 --air 102 --indoor) || fail "rinko: $out $(cat "$work/err")"
expect "rinko --air 102 --indoor" "Success" "$out"
out=$(run coef read --port "$pty" --list sensors --codes AO,BO)
expect "coef read after rinko" "AO +0.0000000000E+00
BO +7.9215686275E-02" "$out"

out=$(run rinko --port "$pty" --channel 1 --reset) || fail "reset: $out"
expect "rinko --reset" "Success" "$out"

rc=0
out=$(run rinko --port "$pty" --channel 2 --air 0) || rc=$?
[ $rc -eq 1 ] || fail "rinko --air 0 exits $rc"
expect "rinko --air 0" "Enter measured value." "$out"

out=$(run coef write --port "$pty" --set A1=1.25e-3,B1=2,5E-4) && fail "a comma in a value list is taken"
out=$(run coef write --port "$pty" --set "A1=1.25e-3,B1=2.5E-4") || fail "write: $out $(cat "$work/err")"
expect "coef write" "Written: A1, B1. Saved in the back-up." "$out"
out=$(run coef read --port "$pty" --codes B1,A1)
expect "coef read after write" "A1 +1.2500000000E-03
B1 +2.5000000000E-04" "$out"

rc=0
run coef write --port "$pty" --set "A1=1,AO=2" >/dev/null || rc=$?
[ $rc -eq 2 ] || fail "codes of two lists: exit $rc"

# The simulator saw exactly these values, each code once, each save answered.
log=$(awk '{print $1, $2}' "$work/coef.log")
expect "the coefficient log" "SAVE N
SAVE N
AO +0.0000000000E+00
BO +7.9215686275E-02
CO +0.0000000000E+00
DO +0.0000000000E+00
SAVE Y
SAVE N
AO +0.0000000000E+00
BO +8.0000000000E-02
CO +0.0000000000E+00
DO +0.0000000000E+00
SAVE Y
A1 +1.2500000000E-03
B1 +2.5000000000E-04
SAVE Y
SAVE N" "$log"
echo "coef end to end: ok"
