#!/usr/bin/env bash
# vx800 download against the vx800sim program in real time: over a
# pseudo-terminal, TCP loopback and the converter's HTTP page, an instrument
# with a bad value, an empty one, one that never answers, and live recording.
# Every value of the saved sets is checked in DownloadCommandTest, against
# the simulator's generator and equations of the test's own.
# Every wait ends as soon as its event happens; the deadlines are only
# reached when something is broken.
# usage: download_end_to_end.sh VX800 VX800SIM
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
deadline=60  # seconds; any single step

# Starts the simulator with the given options and sets $where to what it
# announces ("pty" path or "tcp" address).
start_sim() {
    local what=$1; shift
    "$sim" instrument "$@" >"$work/sim.out" 2>&1 &
    simpid=$!
    local end=$((SECONDS + deadline))
    until where=$(sed -n "s/^vx800sim: $what //p" "$work/sim.out") && [ -n "$where" ]; do
        kill -0 "$simpid" 2>/dev/null || fail "simulator ended: $(cat "$work/sim.out")"
        [ $SECONDS -lt $end ] || fail "simulator announced no $what"
        sleep 0.05
    done
}
stop_sim() {
    kill "$simpid"
    wait "$simpid" || true
    simpid=
}
# The pseudo-terminal has no speed of its own: the line is set as the simulator paces it.
serial=(--baud 115200 --parity n --bits 8)
download() { timeout $deadline "$vx800" download "$@"; }

check_saved() {
    local base=$1 out=$2
    grep -qx "60 measurements saved to $base.VX8" <<<"$out" || fail "summary: $out"
    info=$("$vx800" info "$base.VX8")
    grep -q 'Measurements: *60$' <<<"$info" || fail "count in $info"
    grep -q 'Series: *2$' <<<"$info" || fail "series in $info"
    grep -q 'Instrument no.: *1234$' <<<"$info" || fail "instrument number in $info"
}

"$sim" make-sample "$work/src" --casts 2 --records 30 >/dev/null

# (a) a serial line (a pseudo-terminal), stdout not a terminal: no progress line
start_sim pty --file "$work/src.VX8" --baud 115200
out=$(download --port "$where" "${serial[@]}" --out "$work/serial" --timeout 20 2>"$work/err")
check_saved "$work/serial" "$out"
[ ! -s "$work/err" ] || fail "messages on a good run: $(cat "$work/err")"
stop_sim

# (b) TCP loopback to a converter, and (c) its HTTP page, with --out naming the .VX8
start_sim tcp --tcp 0 --file "$work/src.VX8" --baud 115200
out=$(download --port "$where" --out "$work/tcp" --timeout 20)
check_saved "$work/tcp" "$out"
out=$(download --port "$where" --http --out "$work/http.VX8" --timeout 20)
check_saved "$work/http" "$out"
stop_sim

# (d) a bad value in the dump: nothing is saved, and an older set of that name stays
start_sim pty --file "$work/src.VX8" --baud 115200 --fault bad=5
cp "$work/serial.VX8" "$work/bad.VX8"
status=0
download --port "$where" "${serial[@]}" --out "$work/bad" --timeout 20 >"$work/out" 2>"$work/err" || status=$?
[ $status -eq 1 ] || fail "bad value: status $status"
grep -q 'errors' "$work/err" || fail "bad value message: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "bad value summary: $(cat "$work/out")"
cmp -s "$work/serial.VX8" "$work/bad.VX8" || fail "the older set was touched"
[ ! -e "$work/bad.OX2" ] || fail "bad value: companion written"
stop_sim

# (e) an empty instrument
start_sim pty --empty --baud 115200
status=0
download --port "$where" "${serial[@]}" --out "$work/empty" --timeout 20 2>"$work/err" || status=$?
[ $status -eq 1 ] || fail "empty: status $status"
grep -qx 'vx800 download: Instrument empty' "$work/err" || fail "empty message: $(cat "$work/err")"
[ ! -e "$work/empty.VX8" ] || fail "empty: file written"
stop_sim

# An instrument that never answers: a time-out naming the port
start_sim pty --file "$work/src.VX8" --baud 115200 --fault silent=100000
status=0
download --port "$where" "${serial[@]}" --out "$work/mute" --timeout 2 2>"$work/err" || status=$?
[ $status -eq 1 ] || fail "no answer: status $status"
grep -q "time-out.*$where" "$work/err" || fail "time-out message: $(cat "$work/err")"
[ ! -e "$work/mute.VX8" ] || fail "no answer: file written"
stop_sim

# Live recording, ended by SIGINT once three measurements are in its log:
# what was recorded is saved, and the log goes.
start_sim pty --casts 1 --records 10 --baud 115200
timeout $deadline "$vx800" download --live --port "$where" "${serial[@]}" --out "$work/live" \
    --timeout 20 >"$work/out" 2>"$work/err" &
pid=$!
end=$((SECONDS + deadline))
until log=$(ls "$work"/vx800logtemp*.txt 2>/dev/null) && [ "$(grep -c '^N' "$log")" -ge 3 ]; do
    kill -0 $pid 2>/dev/null || fail "live recording ended early: $(cat "$work/err")"
    [ $SECONDS -lt $end ] || fail "no live measurements"
    sleep 0.05
done
kill -INT $pid
status=0
wait $pid || status=$?
[ $status -eq 0 ] || fail "live: status $status: $(cat "$work/err")"
n=$(sed -n 's/^\([0-9]*\) measurements saved to .*live.VX8$/\1/p' "$work/out")
[ -n "$n" ] && [ "$n" -ge 3 ] || fail "live summary: $(cat "$work/out")"
"$vx800" info "$work/live" | grep -q "Measurements: *$n$" || fail "live count"
# The numbers go on from the ten measurements in memory.
"$vx800" info "$work/live" | grep -q 'Measurement nos: 11 \.\.' || fail "live numbers"
ls "$work"/vx800logtemp* >/dev/null 2>&1 && fail "live log left behind"
stop_sim

# Usage errors
for args in "" "--out $work/x" "--port /dev/null" "--port nohost --out $work/x" \
    "--port /dev/null --out $work/x --http" "--port h:1 --out $work/x --baud 9600" \
    "--port /dev/null --out $work/x --seconds 5" "--port /dev/null --out $work/x --bits 9"; do
    status=0
    # shellcheck disable=SC2086
    "$vx800" download $args >/dev/null 2>&1 || status=$?
    [ $status -eq 2 ] || fail "usage '$args': status $status"
done
status=0
"$vx800" download --port /dev/null --out "$work/missing/x" 2>"$work/err" || status=$?
[ $status -eq 1 ] && grep -q 'cannot write in' "$work/err" || fail "missing folder: $status"
echo "download end to end: all good"
