#!/bin/sh
# vx800 settings on the user's own settings file (under $XDG_CONFIG_HOME),
# the one the desktop program reads.
set -eu
vx800=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config"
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
echo ok
