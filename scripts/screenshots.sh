#!/usr/bin/env bash
# Takes the screenshots in docs/: the demo as it starts (the README's first
# picture), the main window with the demo file set open, its standard depth
# table, graphs and multigraph, the download dialog reading the demo
# instrument and the communication parameters. Runs the program in a virtual
# display; needs the packages xvfb, xdotool and imagemagick.
#
#   bash scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out=$top/docs
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# A settings profile of its own: the user's settings stay untouched.
export HOME=$profile XDG_CONFIG_HOME=$profile/.config XDG_RUNTIME_DIR=$profile

shoot() {  # shoot NAME SECONDS_BEFORE KEYS... : start, press keys, wait, capture
  local name=$1 wait=$2; shift 2
  xvfb-run -a -s "-screen 0 1000x700x24" bash -c '
    "$@" &
    pid=$!
    sleep 4
    win=$(xdotool search --sync --name "Pelagon 800" | head -1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    for k in $KEYS; do
      case $k in
        click:*) xy=${k#click:}; xdotool mousemove "${xy%,*}" "${xy#*,}" click 1 ;;
        *) xdotool key "$k" ;;
      esac
      sleep 1
    done
    sleep '"$wait"'
    import -window root "'"$out/$name"'"
    kill $pid; wait $pid 2>/dev/null || true
  ' _ "$@"
}

# Without a window manager the windows sit at fixed places: the OK button of
# the series selection at (724, 443), the toolbar's Tables button at (135, 37)
# and the Setup and Download buttons of the instrument page (F6) at (48, 77)
# and (134, 77). The demo opens on the depth graph of its sample set by itself.
KEYS="" shoot demo.png 1 "$build/src/app/vx800w" --demo
KEYS="click:724,443" shoot main-window.png 1 \
  "$build/src/app/vx800w" --settings "$profile/main.conf" "$build/sample/DEMO.VX8"
KEYS="click:724,443 click:135,37" shoot tables.png 1 \
  "$build/src/app/vx800w" --settings "$profile/tables.conf" "$build/sample/DEMO.VX8"
KEYS="click:724,443 click:167,37" shoot graph-page.png 1 \
  "$build/src/app/vx800w" --settings "$profile/graph.conf" "$build/sample/DEMO.VX8"
KEYS="click:724,443 click:231,37" shoot multigraph.png 2 \
  "$build/src/app/vx800w" --settings "$profile/multi.conf" "$build/sample/DEMO.VX8"
KEYS="F6 click:134,77" shoot download-dialog.png 12 "$build/src/app/vx800w" --demo
# The communication parameters, with a simulator's pseudo-terminal bound to
# Com200 through the command-line tool.
"$build/sim/vx800sim" instrument --pty > "$profile/sim.out" &
sim=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
  grep -q "^vx800sim: pty " "$profile/sim.out" && break
  sleep 0.5
done
pty=$(sed -n 's/^vx800sim: pty //p' "$profile/sim.out")
"$build/src/cli/vx800" settings set PortBindings/Com200 "$pty"
"$build/src/cli/vx800" settings set Comm/Port 200
KEYS="F6 click:48,77" shoot comm-params.png 1 "$build/src/app/vx800w"
kill $sim
# Every graph kind, drawn without a display by the command-line tool.
mkdir -p "$out/graphs"
for kind in "time sal" "time cond" "time svel" "time ox" "time opt1" "time depth" \
            "depth sal" "depth cond" "depth svel" "depth ox" "depth opt1" "ts sal"; do
  set -- $kind
  "$build/src/cli/vx800" plot "$build/sample/DEMO.VX8" --kind "$1" --channel "$2" \
    --size 800x560 --out "$out/graphs/$1-$2.png" > /dev/null
done
echo "written: $out/*.png and $out/graphs/*.png"
