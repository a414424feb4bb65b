#!/usr/bin/env bash
# vx800 probe against the vx800sim programs in real time, one run over four
# ports at once: an instrument that hears only at 19200 baud with even
# parity, a GPS receiver, a modem, and a device that does not exist.
# Every wait ends as soon as its event happens; the deadlines are only
# reached when something is broken.
# usage: probe_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$1 sim=$2
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
deadline=60  # seconds; any single step

# Starts a simulator and sets $pty to the device it announces.
start_sim() {
    local name=$1; shift
    "$sim" "$@" >"$work/$name.out" 2>&1 &
    pids+=($!)
    local end=$((SECONDS + deadline))
    until pty=$(sed -n "s/^vx800sim: pty //p" "$work/$name.out" 2>/dev/null) && [ -n "$pty" ]; do
        kill -0 "${pids[-1]}" 2>/dev/null || fail "$name ended: $(cat "$work/$name.out")"
        [ $SECONDS -lt $end ] || fail "$name announced no pseudo-terminal"
        sleep 0.05
    done
}

start_sim instrument instrument --pty --only-at 19200e --casts 1 --records 5 \
    --state-log "$work/instrument.states"
instrument=$pty
start_sim gps gps --pty --rate 5 --baud 9600
gps=$pty
start_sim modem modem --pty
modem=$pty
missing=$work/ttyMissing0

out=$(timeout $deadline "$vx800" probe --ports "$instrument,$gps,$modem,$missing" \
    --seconds-per-attempt 1)
want="$instrument 19200 e VX800
$gps 9600 n GPS
$modem 9600 e Modem
$missing 0 - Busy"
[ "$out" = "$want" ] || fail "probe printed
$out
instead of
$want"

# The probe woke the instrument, which left at its start-up prompt would
# start measuring by itself; once found it was put back in passive mode.
states=$(awk '{print $2}' "$work/instrument.states" | tr '\n' ' ')
[ "$states" = "passive question passive " ] ||
    fail "the instrument went through the states: $states"

# Without --ports, the machine's ports and the ports the user bound in the
# settings: the bound pseudo-terminal is found under its device name (on a
# fresh instrument).
start_sim bound instrument --pty --only-at 19200e --casts 1 --records 5
instrument=$pty
export XDG_CONFIG_HOME=$work/config
"$vx800" settings set PortBindings/Com200 "$instrument" >/dev/null
out=$(timeout $deadline "$vx800" probe --seconds-per-attempt 1)
grep -qx "$instrument 19200 e VX800" <<<"$out" || fail "probe without --ports printed
$out
without the bound $instrument"

# Help on standard output, and the usage errors.
"$vx800" probe --help | grep -q "^usage: vx800 probe" || fail "probe --help"
for bad in "--ports" "--seconds-per-attempt 0" "--seconds-per-attempt x" "--ports a,,b" \
    "--ports $modem,$modem" "--colour red"; do
    set +e
    # shellcheck disable=SC2086
    "$vx800" probe $bad >/dev/null 2>"$work/err"
    rc=$?
    set -e
    [ $rc -eq 2 ] || fail "probe $bad ended with $rc"
    grep -q "^vx800 probe: " "$work/err" || fail "probe $bad said $(cat "$work/err")"
done
echo "probe end to end: OK"
