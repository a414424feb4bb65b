#!/usr/bin/env bash
# vx800 stations in real time against two vx800sim stations on loopback: a
# moored station behind basic authorization and a profiling buoy. The table
# is built with add/edit/remove, one "run --once" reads both, a second one
# stores nothing twice, a station added while "run" runs is read by it, and
# every subcommand answers --help writing nothing.
# Then a buoy that leaves its profiles on an FTP server (Debian's pyftpdlib,
# started by FTP_SERVER) is mirrored by "run --once".
# usage: stations_end_to_end.sh VX800 VX800SIM FTP_SERVER
set -euo pipefail
vx800=$1 sim=$2 ftp_server=$3
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# The settings of the test's own: none of the user's, nothing machine-wide from /etc/xdg.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CONFIG_DIRS="$work/etc"
export XDG_DATA_HOME="$work/home/.local/share"
fail() { echo "FAIL: $*" >&2; exit 1; }
deadline=60  # seconds; only reached when something is broken

# Starts a station and sets $host to the address it announces.
start_station() {
    local name=$1; shift
    "$sim" station "$@" --http 0 >"$work/$name.out" 2>&1 &
    await_host "$name" http
}

# Waits for the process started last to announce "vx800sim: KIND HOST:PORT".
await_host() {
    local name=$1 kind=$2
    pids+=($!)
    local end=$((SECONDS + deadline))
    until host=$(sed -n "s/^vx800sim: $kind //p" "$work/$name.out" 2>/dev/null) && [ -n "$host" ]; do
        kill -0 "${pids[-1]}" 2>/dev/null || fail "$name ended: $(cat "$work/$name.out")"
        [ $SECONDS -lt $end ] || fail "$name announced no port"
        sleep 0.05
    done
}

# --help: help on stdout, exit 0, no file written.
mkdir "$work/help" && cd "$work/help"
for sub in "" list add edit remove run; do
    out=$("$vx800" stations $sub --help) || fail "stations $sub --help failed"
    grep -q "usage: vx800 stations" <<<"$out" || fail "stations $sub --help said: $out"
done
"$sim" station --help | grep -q "usage: vx800sim station" || fail "vx800sim station --help"
[ -z "$(ls -A "$work/help")" ] || fail "--help wrote files: $(ls -A "$work/help")"
cd "$work"

start_station moored --t55 --auth ole:pw
moored=$host
start_station buoy --qms2
buoy=$host
db=$work/table.DBS
st() { "$vx800" stations --db "$db" "$@"; }

echo wrong | st add --name Fjord --type T55 --host "$moored" --folder "$work/fjord" --prefix F \
    --user ole --password-stdin
st add --name Buoy --type QMS2 --host "$buoy" --folder "$work/buoy" --prefix B
st add --name Spare --type T55 --host 127.0.0.1:1 --folder "$work/spare" --active no
st add --name fjord --type T55 --host x --folder "$work/x" 2>"$work/dup.err" && fail "a second Fjord was taken"
grep -q "Stasjonsnavnet finnes fra f" "$work/dup.err" || fail "no message for the name taken"
st remove Spare
# A name with a line break (or any control character) is refused, in add and in edit.
st add --name $'Two\rLines' --type T55 --host x --folder "$work/x" 2>"$work/ctl.err" && fail "a name with CR was taken"
grep -q "must not hold control characters" "$work/ctl.err" || fail "no message for CR: $(cat "$work/ctl.err")"
st edit Buoy --name $'Bu\noy' 2>"$work/ctl.err" && fail "a name with LF was taken"
grep -q "must not hold control characters" "$work/ctl.err" || fail "no message for LF: $(cat "$work/ctl.err")"
st list | grep -q "^Buoy " || fail "the refused edit changed the table: $(st list)"
# A station nobody answers for: its read fails with the reason.
st add --name Gone --type T55 --host 127.0.0.1:1 --folder "$work/gone"
[ "$(stat -c %a "$db")" = 600 ] || fail "the table is readable by others"
grep -q wrong "$db" || fail "the password is not in the table"

# The wrong password: AuthErr, and the buoy is read. Reads failed: exit 1.
status=0
st run --once >"$work/run1.out" || status=$?
[ "$status" = 1 ] || fail "run 1 with failed reads exited $status: $(cat "$work/run1.out")"
grep -q "Fjord: AuthErr" "$work/run1.out" || fail "run 1: $(cat "$work/run1.out")"
grep -q "Buoy: OK" "$work/run1.out" || fail "run 1: $(cat "$work/run1.out")"
grep -q "Gone: Error (no connection to 127.0.0.1:1)" "$work/run1.out" || fail "run 1: $(cat "$work/run1.out")"
st remove Gone
ls "$work/buoy"/B_*.txt >/dev/null || fail "no profile file"
head -1 "$work/buoy"/B_*.txt | grep -q "^#Profile: [0-9]" || fail "the profile file has no number"

echo pw | st edit Fjord --password-stdin --active yes
# The edit made no station due: the moored one comes in 5 minutes. Read it now.
st run --once --now "$(date -d '+6 min' '+%Y-%m-%dT%H:%M:%S')" >"$work/run2.out" ||
    fail "run 2 where every read went well exited $?: $(cat "$work/run2.out")"
grep -q "Fjord: OK" "$work/run2.out" || fail "run 2: $(cat "$work/run2.out")"
for kind in CTS CURR OX1 OX2; do
    f=$(ls "$work/fjord"/F_*_$kind.txt) || fail "no $kind file"
    [ "$(grep -c '^20' "$f")" = 7 ] || fail "$kind: $(cat "$f")"
done
st list | grep -q "^Fjord .*Yes" || fail "list: $(st list)"

# Read again when it is next due (48 minutes on, four fifths of the page's
# hour): the station's samples are the same, and none is stored twice.
st run --once --now "$(date -d '+60 min' '+%Y-%m-%dT%H:%M:%S')" >"$work/run3.out"
grep -q "Fjord: OK" "$work/run3.out" || fail "run 3: $(cat "$work/run3.out")"
dups=$(cat "$work/fjord"/F_*_CTS.txt | grep '^20' | cut -c1-19 | sort | uniq -d)
[ -z "$dups" ] || fail "samples stored twice: $dups"

# A station added while "run" runs is read by that run, and the run's own
# writes after its reads keep it in the table.
st run >"$work/run6.out" 2>&1 &
runpid=$!
pids+=($runpid)
st add --name Late --type T55 --host "$moored" --folder "$work/late" --prefix L --user ole \
    --password pw
end=$((SECONDS + deadline))
until grep -q "Late: OK" "$work/run6.out"; do
    kill -0 "$runpid" 2>/dev/null || fail "run ended: $(cat "$work/run6.out")"
    [ $SECONDS -lt $end ] || fail "the station added was not read: $(cat "$work/run6.out")"
    sleep 0.1
done
kill "$runpid"
wait "$runpid" || true
st list | grep -q "^Late .*Yes  *20[0-9.]* [0-9:]* " || fail "list after run: $(st list)"
[ "$(grep -c '^20' "$work/late"/L_*_CTS.txt)" = 7 ] || fail "Late: $(cat "$work/late"/L_*_CTS.txt)"

# The FTP mirror: the server holds the buoy's folder "ole/ctd" with a profile
# of today, one of three days ago, and a file beside the user's folder.
today=$(date +%y%m%d) old=$(date -d '-3 days' +%y%m%d)
remote=$work/remote
mkdir -p "$remote/ole/ctd/20${today:0:2}" "$remote/ole/ctd/20${old:0:2}"
printf '#Profile: 8\r\n#time-int: 60\r\n1.0 2.0\r\n' >"$remote/ole/ctd/20${today:0:2}/${today}_0010.txt"
printf '#Profile: 7\r\n1.0 2.0\r\n' >"$remote/ole/ctd/20${old:0:2}/${old}_0010.txt"
printf 'not the buoy\r\n' >"$remote/other.txt"
/usr/bin/python3 "$ftp_server" "$remote" ole pw >"$work/ftp.out" 2>&1 &
await_host ftp ftp
ftp=$host
db=$work/mirror.DBS
echo pw | st add --name Mirror --type QMS2 --host "$ftp" --folder "$work/mirror" --prefix M \
    --user ole --password-stdin --ftp yes --sync-days 2
st run --once >"$work/run4.out" || fail "run 4 failed"
grep -q "Mirror: OK" "$work/run4.out" || fail "run 4: $(cat "$work/run4.out")"
new=$work/mirror/M/20${today:0:4}/${today}_0010.txt
cmp -s "$new" "$remote/ole/ctd/20${today:0:2}/${today}_0010.txt" || fail "not mirrored: $new"
# Older than the two days asked for, or outside the user's folder: not fetched.
[ "$(find "$work/mirror" -type f | wc -l)" = 1 ] || fail "mirrored: $(find "$work/mirror" -type f)"
st list | grep -q "^Mirror .*QMS2 .*Yes  *20[0-9.]* [0-9:]* " || fail "list: $(st list)"

# The next read (automatic: 5 minutes on) finds the file there and fetches
# nothing again; a profile that came meanwhile is fetched.
printf '#Profile: 9\r\n1.0 2.0\r\n' >"$remote/ole/ctd/20${today:0:2}/${today}_0110.txt"
touch -d '-1 hour' "$new"
st run --once --now "$(date -d '+6 min' '+%Y-%m-%dT%H:%M:%S')" >"$work/run5.out"
grep -q "Mirror: OK" "$work/run5.out" || fail "run 5: $(cat "$work/run5.out")"
[ -z "$(find "$new" -newermt '-30 min')" ] || fail "the profile there was fetched again"
[ -f "$work/mirror/M/20${today:0:4}/${today}_0110.txt" ] || fail "the new profile was not fetched"
[ -z "$(find "$work/mirror" -name '*part*')" ] || fail "a partial file is left"
echo "stations end to end: OK"
