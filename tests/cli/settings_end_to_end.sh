#!/bin/sh
# vx800 settings on the user's own settings file (under $XDG_CONFIG_HOME),
# the one the desktop program reads.
set -eu
vx800=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_CONFIG_DIRS="$tmp/etc"
file="$XDG_CONFIG_HOME/QXP/VxInstr.conf"

for sub in "" list get set unset; do
    "$vx800" settings $sub --help | grep -q "^usage: vx800 settings"
done
if [ -e "$XDG_CONFIG_HOME" ]; then
    echo "--help wrote files"
    exit 1
fi

"$vx800" settings set Comm/Port 33
"$vx800" settings set PortBindings/Com200 /dev/pts/7
test "$("$vx800" settings get Comm/Port)" = 33
test "$("$vx800" settings get Comm/Vx800Baud)" = 9600
test "$(stat -c %a "$file")" = 600
"$vx800" settings list | grep -qx "PortBindings/Com200=/dev/pts/7"
if "$vx800" settings set Comm/Port COM3 2>/dev/null; then
    echo "a port that is no number was taken"
    exit 1
fi

# An alert limit is a number the rules read, named by the file it is in.
"$vx800" settings set AlertParameters/MaxT 1.2
grep -qx "MaxT:bin=3ff3333333333333" "$file"
test "$("$vx800" settings get --show-origin AlertParameters/MaxT)" = "$(printf 'file:%s\t1.2' "$file")"
"$vx800" settings list --all | grep -qx "AlertParameters/MaxF=60 (float, default)"
# A misspelt key is refused with the one meant; --force stores it anyway.
if "$vx800" settings set Comm/Vx800Bod 9600 2>"$tmp/err"; then
    echo "a misspelt key was taken"
    exit 1
fi
grep -q "did you mean Comm/Vx800Baud?" "$tmp/err"
"$vx800" settings set Comm/Vx800Bod 9600 --force
if "$vx800" settings set AuxComm/GpsUdpPort 99999 2>/dev/null; then
    echo "a port beyond 65535 was taken"
    exit 1
fi
# Nothing machine-wide was written.
if [ -e "$tmp/etc" ]; then
    echo "the machine-wide folder was written"
    exit 1
fi
echo ok
