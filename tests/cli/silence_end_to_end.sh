#!/usr/bin/env bash
# vx800 stations run --once as cron runs it, at set times of the table's own
# clock (--now), against a vx800sim station on loopback that took its last
# sample when it started (--stop-after 0). The silence rules, switched on
# with vx800 settings, warn by mail when the rule says and not before (a real
# SMTP server, aiosmtpd), `list` shows the state the runs keep beside the
# table, the daily digest goes out once, and the alarm follows.
# usage: silence_end_to_end.sh VX800 VX800SIM SMTP_SINK
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2") sink=$(realpath "$3")
work=$(mktemp -d)
simpid= sinkpid=
cleanup() {
    # A helper ended by the signal has a non-zero status; that is no failure.
    if [ -n "$simpid" ]; then kill "$simpid" 2>/dev/null || true; wait "$simpid" 2>/dev/null || true; fi
    if [ -n "$sinkpid" ]; then kill "$sinkpid" 2>/dev/null || true; wait "$sinkpid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The settings of the test's own: none of the user's, nothing machine-wide from /etc/xdg.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/etc"
export XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
cd "$work"

# Waits for `file` to hold a line "PREFIX VALUE" and prints VALUE.
await() {
    local file=$1 prefix=$2 pid=$3 end=$((SECONDS + 60)) v
    until v=$(sed -n "s/^$prefix //p" "$file" 2>/dev/null) && [ -n "$v" ]; do
        kill -0 "$pid" 2>/dev/null || fail "$file: $(cat "$file")"
        [ $SECONDS -lt $end ] || fail "nothing announced in $file"
        sleep 0.05
    done
    echo "$v"
}

mkdir mail
mkfifo hold
/usr/bin/python3 "$sink" mail <hold >sink.out 2>&1 &
sinkpid=$!
exec 3>hold
port=$(await sink.out port "$sinkpid")
"$sim" station --t55 --stop-after 0 --http 0 >sim.out 2>&1 &
simpid=$!
host=$(await sim.out "vx800sim: http" "$simpid")

set_alerts() { for kv in "$@"; do "$vx800" settings set "${kv%%=*}" "${kv#*=}"; done; }
set_alerts AlertParameters/ActiveSilentStation=1 AlertParameters/MailServer=127.0.0.1 \
    AlertParameters/MailServerPort="$port" AlertParameters/MailFrom=stations@vessel.example \
    AlertParameters/MailTo=duty@shore.example AlertParameters/DoSendMail=1
db=$work/table.DBS
st() { "$vx800" stations --db "$db" "$@"; }
st add --name Quiet --type T55 --host "$host" --folder "$work/quiet" --prefix Q --interval 10

# Runs "run --once" at `minutes` after the last sample the station took.
at() { date -d "@$((last + $1 * 60))" '+%Y-%m-%dT%H:%M:%S'; }
run_at() { st run --once --now "$(at "$1")" >>runs.out 2>&1 || fail "run at +$1: $(cat runs.out)"; }

# The first run stores the station's samples; the newest is its last.
st run --once >runs.out 2>&1 || fail "first run: $(cat runs.out)"
newest=$(grep '^20' "$work"/quiet/Q_*_CTS.txt | tail -1 | cut -c1-19)
[ -n "$newest" ] || fail "no sample stored"
last=$(date -d "$newest" +%s)

# Silent 30 minutes after it (3 intervals of 10), warned 10 minutes later.
run_at 35
run_at 39
[ -z "$(ls -A mail)" ] || fail "mail before the warning was due: $(cat mail/*)"
st list | grep -q "^Quiet .* Silent " || fail "list while waiting: $(st list)"
run_at 41
[ -f mail/1.eml ] || fail "no warning: $(cat runs.out)"
grep -q "^Subject: Quiet: First warning." mail/1.eml || fail "warning: $(cat mail/1.eml)"
grep -q "Alarm: No data since ${newest:0:16}\." mail/1.eml || fail "warning: $(cat mail/1.eml)"
st list | grep -q "^Quiet .* Silent Warn " || fail "list after the warning: $(st list)"

# The digest at 45 minutes: once, with the station silent.
"$vx800" settings set AlertParameters/ActiveDigest 1
"$vx800" settings set AlertParameters/DigestTime "$(date -d "@$((last + 45 * 60))" +%H:%M)"
run_at 46
run_at 47
[ -f mail/2.eml ] || fail "no digest: $(cat runs.out)"
[ ! -f mail/3.eml ] || fail "a third mail: $(cat mail/3.eml)"
grep -q "^Subject: Daily digest .*: 1 silent station" mail/2.eml || fail "digest: $(cat mail/2.eml)"
grep -q "^Quiet: last sample ${newest:0:16}: Press " mail/2.eml || fail "digest: $(cat mail/2.eml)"
grep -q "^Quiet: no data since ${newest:0:16}" mail/2.eml || fail "digest: $(cat mail/2.eml)"
grep -q "	digest		Daily digest" table-alerts.log || fail "log: $(cat table-alerts.log)"

# The alarm after 20 minutes of silence.
run_at 51
grep -q "^Subject: Quiet: Alarm!" mail/3.eml || fail "alarm: $(cat runs.out)"
echo "silence end to end: OK"
