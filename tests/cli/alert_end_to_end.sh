#!/usr/bin/env bash
# vx800 alert test through the GSM modem simulator on a pseudo-terminal in
# real time, with a PIN; the PDUs the modem logged are decoded here, by a
# decoder that shares nothing with the program's encoder. vx800 sms-pdu is
# decoded the same way, also for a text that needs two parts.
# The test alert by mail reaches a real SMTP server (aiosmtpd) on loopback.
# usage: alert_end_to_end.sh VX800 VX800SIM SMTP_SINK
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2") sink=$(realpath "$3")
support=$(dirname "$sink")  # gsm_pdu.py beside the SMTP sink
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

"$sim" gsm --pty --pin 4321 --log sms.log >sim.out 2>&1 &
simpid=$!
end=$((SECONDS + 60))
until pty=$(sed -n "s/^vx800sim: pty //p" sim.out 2>/dev/null) && [ -n "$pty" ]; do
    kill -0 "$simpid" 2>/dev/null || fail "simulator ended: $(cat sim.out)"
    [ $SECONDS -lt $end ] || fail "simulator announced no pseudo-terminal"
    sleep 0.05
done

# A wrong PIN first: the SIM stays locked and nothing is sent.
set +e
timeout 120 "$vx800" alert test --sms "$pty" --numbers 4791234567 --pin 1111 >/dev/null 2>err
rc=$?
set -e
[ $rc -eq 1 ] && grep -q "refused the PIN" err || fail "wrong PIN: $rc $(cat err)"
timeout 120 "$vx800" alert test --sms "$pty" --numbers "+47 912 34 567,4798765432" --pin 4321 \
    >out 2>err || fail "alert test: $(cat err)"
grep -q "test alert sent" out || fail "alert test said $(cat out)"

# Mail: the server keeps each message as N.eml; it ends when its input closes.
mkdir mail
mkfifo hold
/usr/bin/python3 "$sink" mail <hold >sink.out 2>&1 &
sinkpid=$!
exec 3>hold
end=$((SECONDS + 60))
until port=$(sed -n "s/^port //p" sink.out 2>/dev/null) && [ -n "$port" ]; do
    kill -0 "$sinkpid" 2>/dev/null || fail "mail server ended: $(cat sink.out)"
    [ $SECONDS -lt $end ] || fail "mail server announced no port"
    sleep 0.05
done
timeout 120 "$vx800" alert test --smtp "127.0.0.1:$port" --from "alerts@vessel.example" \
    --to "duty@shore.example,chief@shore.example" >out 2>err || fail "mail: $(cat err)"
[ -f mail/1.eml ] || fail "no mail arrived"
grep -q "^RCPT TO:chief@shore.example" mail/1.eml || fail "recipients: $(head -5 mail/1.eml)"
grep -q "^Subject: Testmelding" mail/1.eml || fail "subject: $(cat mail/1.eml)"
grep -q "Fra VX800W alarmsender." mail/1.eml || fail "text: $(cat mail/1.eml)"
set +e
timeout 120 "$vx800" alert test --smtp "127.0.0.1:1" --from a@b.example --to c@d.example \
    >/dev/null 2>err
rc=$?
set -e
[ $rc -eq 1 ] && grep -q "127.0.0.1:1" err || fail "a server that is not there: $rc $(cat err)"
exec 3>&-

"$vx800" sms-pdu --to +4791234567 --text "Fjord: Alarm! [a|b] 5€ $(printf 'x%.0s' {1..180})" >long.txt

PYTHONPATH="$support" /usr/bin/python3 - <<'PY' || fail "decoding"
from gsm_pdu import decode

logged = open("sms.log").read().split()
assert len(logged) == 2, logged
for line, want in zip(logged, ["4791234567", "4798765432"]):
    assert line.startswith("00"), line
    number, ref, parts, part, text = decode(line[2:])
    assert number == want, number
    assert text == "Testmelding\r\nFra VX800W alarmsender.", repr(text)

lines = open("long.txt").read().split("\n")
cmgs, pdus = lines[0:-1:2], lines[1:-1:2]
assert len(pdus) == 2, lines
joined = ""
for k, (c, p) in enumerate(zip(cmgs, pdus)):
    assert c == f"AT+CMGS={len(p) // 2}", (c, len(p))
    number, ref, parts, part, text = decode(p)
    assert (number, ref, parts, part) == ("4791234567", 3, 2, k + 1), (number, ref, parts, part)
    joined += text
assert joined == "Fjord: Alarm! [a|b] 5€ " + "x" * 180, repr(joined)
PY
echo "alert end to end: OK"
