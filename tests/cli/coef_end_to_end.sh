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

# The drift write: a drift file made by hand whose first row drifts by
# 50 + 2.5 x - 0.25 x^2 (x the PT of the level; 0 at 20 degC) and whose
# rows spread as x / 1000 at the last low level.
printf '%s\r\n' ";0.5;5.0;10.0;15.0;20.0;24.0;28.0;32.0;36.0" \
    ";4.00;8.00;12.00;16.00;20.00;;;;" "51;944;946;956;974;1000;;;;" \
    "82;1888;;;;2000;;;;" "221;3776;;;;4000;;;;" >"$work/InstDrift_1234_20261213_101010.txt"
run cal drift-write --help | grep -q "^usage: vx800 cal drift-write" || fail "drift-write --help"
lines_before=$(wc -l <"$work/coef.log")
rc=0
out=$(run cal drift-write --port "$pty" --row low "$work/InstDrift_1234_20261213_101010.txt") || rc=$?
[ $rc -eq 1 ] || fail "a row without drift coefficients: exit $rc"
grep -q "have no coefficients; nothing was written" "$work/err" || fail "drift-write --row low said $(cat "$work/err")"
[ "$(wc -l <"$work/coef.log")" = "$lines_before" ] || fail "a refused drift write reached the instrument"
out=$(run cal drift-write --port "$pty" "$work/InstDrift_1234_20261213_101010.txt") ||
    fail "drift-write: $out $(cat "$work/err")"
expect "cal drift-write" "Written: Z1, Z2, Z3, LA, LB, LC. Saved in the back-up." "$out"
# Each value as expected, its characters 50 ms apart, then the save.
tail -n +$((lines_before + 1)) "$work/coef.log" | awk '
    BEGIN { want["Z1"] = 0; want["Z2"] = 0.001; want["Z3"] = 0
            want["LA"] = 50; want["LB"] = 2.5; want["LC"] = -0.25
            order = "Z1 Z2 Z3 LA LB LC SAVE" }
    { seen = seen (seen ? " " : "") $1 }
    $1 in want {
        v = $2; sub(/B/, "E", v); d = v - want[$1]; if (d < 0) d = -d
        if (d > 1e-9) { print "value of " $1 ": " $2; bad = 1 }
        # Arrival times in real time on a loaded machine: a late first
        # character, or two read at once, shortens a value'"'"'s span. The exact
        # gap is checked in virtual time by the unit tests; here only that
        # the characters are paced at all, over the whole write.
        if (NF > 3) { span += $NF - $3; gaps += NF - 3 }
    }
    $1 == "SAVE" && $2 != "Y" { print "save answered " $2; bad = 1 }
    END { if (seen != order) { print "codes: " seen; bad = 1 }
          if (gaps == 0 || span / gaps < 0.040) { print "characters not paced: " span " s over " gaps " gaps"; bad = 1 }
          exit bad }' ||
    fail "the drift coefficients the simulator logged"
echo "coef end to end: ok"
