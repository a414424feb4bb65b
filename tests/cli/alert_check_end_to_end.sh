#!/usr/bin/env bash
# vx800 alert check over a moored station's stored samples: the warning and
# the alarms at the minutes the rules give, the turbidity unit the user
# chose, and --send through the GSM modem simulator on a pseudo-terminal
# (bound to a port number in the settings) and a real SMTP server on
# loopback. The PDUs the modem logged are decoded here, by a decoder that
# shares nothing with the program's encoder.
# usage: alert_check_end_to_end.sh VX800 VX800SIM SMTP_SINK
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2") sink=$(realpath "$3")
support=$(dirname "$sink")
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
cd "$work"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CONFIG_DIRS="$work/etc"  # nothing machine-wide from /etc/xdg
mkdir -p "$HOME" fjord

"$vx800" stations --db st.DBS add --name Fjord --type T55 --host 127.0.0.1:1 --folder "$work/fjord/" \
    --prefix F --active no >/dev/null
# One sample a minute from 12:00 to 12:45, turbidity 12.5 above the limit 10.
{
    printf '#T55 moored station: CTD\r\n#Date - Time - Press - Temp - Cond - Sal - Turb - Fluor - Oxygen\r\n'
    for m in $(seq 0 45); do
        printf '2025-03-04 12:%02d:00 10.00 8.000 38.000 34.000 12.50 4.00 95.0\r\n' "$m"
    done
} >fjord/F_20250304_120000_CTS.txt

cat >alerts.conf <<'CONF'
[Settings]
TurbUnit:int=2
[AlertParameters]
ActiveDiffT:int=0
ActiveMaxT:int=1
CONF

"$vx800" alert check --db st.DBS --settings alerts.conf --at 2025-03-04T12:45 >out 2>err ||
    fail "check: $(cat err)"
[ "$(grep -c '^20' out)" -eq 4 ] || fail "four alerts expected: $(cat out)"
grep -q "^2025.03.04 12:11:00  Fjord: First warning.$" out || fail "warning: $(cat out)"
for m in 21 31 41; do
    grep -q "^2025.03.04 12:$m:00  Fjord: Alarm!$" out || fail "alarm at $m: $(cat out)"
done
grep -q "^    Alarm: Max T (NTU) limit: 10.00. Meassured maximum: 12.50 NTU. $" out ||
    fail "alarm line: $(cat out)"
grep -q "^Fjord: alarm at 2025.03.04 12:45:00 (46 samples)$" out || fail "state: $(cat out)"
grep -q "due now" out && fail "nothing is due at 12:45: $(cat out)"

# An unknown station and a bad time are refused.
set +e
"$vx800" alert check --db st.DBS --settings alerts.conf Nowhere >/dev/null 2>err; rc1=$?
"$vx800" alert check --db st.DBS --at 12:45 >/dev/null 2>&1; rc2=$?
set -e
[ $rc1 -eq 1 ] && grep -q "no station Nowhere" err || fail "unknown station: $rc1 $(cat err)"
[ $rc2 -eq 2 ] || fail "bad time: $rc2"

# --send at 12:41: the alarm due then goes out by SMS and mail.
"$sim" gsm --pty --log sms.log >sim.out 2>&1 &
simpid=$!
mkdir mail
mkfifo hold
/usr/bin/python3 "$sink" mail <hold >sink.out 2>&1 &
sinkpid=$!
exec 3>hold
end=$((SECONDS + 60))
until pty=$(sed -n "s/^vx800sim: pty //p" sim.out 2>/dev/null) && [ -n "$pty" ] &&
    port=$(sed -n "s/^port //p" sink.out 2>/dev/null) && [ -n "$port" ]; do
    kill -0 "$simpid" 2>/dev/null || fail "simulator ended: $(cat sim.out)"
    kill -0 "$sinkpid" 2>/dev/null || fail "mail server ended: $(cat sink.out)"
    [ $SECONDS -lt $end ] || fail "simulator or mail server did not start"
    sleep 0.05
done
cat >>alerts.conf <<CONF
DoSendSMS:int=1
DoSendMail:int=1
SMSport:int=200
SMSnumber:str=4791234567
MailServer:str=127.0.0.1
MailServerPort:int=$port
MailFrom:str=alerts@vessel.example
MailTo:str=duty@shore.example
[PortBindings]
Com200:str=$pty
CONF
timeout 120 "$vx800" alert check --db st.DBS --settings alerts.conf --at 2025-03-04T12:41 --send \
    >out 2>err || fail "send: $(cat err)"
grep -q "^2025.03.04 12:41:00  Fjord: Alarm!  (due now)$" out || fail "due: $(cat out)"
grep -q "^sent: Fjord: Alarm!$" out || fail "sent: $(cat out)"
[ -f mail/1.eml ] && [ ! -f mail/2.eml ] || fail "one mail expected: $(ls mail)"
grep -q "^Subject: Fjord: Alarm!" mail/1.eml || fail "subject: $(cat mail/1.eml)"
grep -q "Meassured maximum: 12.50 NTU" mail/1.eml || fail "mail body: $(cat mail/1.eml)"
exec 3>&-

PYTHONPATH="$support" /usr/bin/python3 - <<'PY' || fail "decoding"
import gsm_pdu
msgs = gsm_pdu.messages(open("sms.log").read().split())
assert len(msgs) == 1, msgs
number, text = msgs[0]
assert number == "4791234567", number
want = ("Fjord: Alarm!\r\nAlarm: Max T (NTU) limit: 10.00. Meassured maximum: 12.50 NTU. \r\n"
        "\r\nOne of the measurement values have been outside the limit for 41 minutes.")
assert text == want, repr(text)
PY
echo "alert check end to end: OK"
