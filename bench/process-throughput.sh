#!/usr/bin/env bash
# Throughput of vx800 process over generated sets (-j 1 and -j 2) beside the
# list export of the same sets (vx800 export), the baseline, and its numpy
# peer (bench/list_numpy_peer.py), in the same run. The recipe: the settings,
# cast detection, the quality tests (failed values made missing), binning
# (1 dbar) and NetCDF with the flags, no list; the baselines write the text
# list of every set.
# usage: bench/process-throughput.sh VX800 VX800SIM [SETS [SAMPLES]]
#   SETS sets (default 200) of SAMPLES measurements (default 10000, two casts)
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
sets=${3:-200} samples=${4:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config

mkdir in
for i in $(seq 1 "$sets"); do
    "$sim" make-sample "in/set$i" --casts 2 --records $((samples / 2)) --seed "$i" >/dev/null
done
# The generated casts descend slowly: no loop edit by descent rate.
"$vx800" process --example-recipe |
    sed -e 's/^list = true/list = false/' -e 's/^min_descent_rate = .*/min_descent_rate = 0.0/' \
        -e '/^\[qc\]/,/^\[/ s/^enabled = false/enabled = true/' >recipe.toml
grep -q '^\[qc\]' recipe.toml || { echo "the example recipe has no [qc] step" >&2; exit 1; }

seconds() {
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc -l
}
mb=$(du -sm in | cut -f1)
base=$(seconds "$vx800" export -y --overwrite in list)
peer=$(seconds /usr/bin/python3 "$here/list_numpy_peer.py" in numpy)
one=$(seconds "$vx800" process --recipe recipe.toml -j 1 --force --out p1 in)
two=$(seconds "$vx800" process --recipe recipe.toml -j 2 --force --out p2 in)
[ "$(ls p1/*.nc | wc -l)" -eq "$sets" ] || { echo "not every set was processed" >&2; exit 1; }
[ "$(ls list/*.txt | wc -l)" -eq "$sets" ] || { echo "not every set was exported" >&2; exit 1; }
[ "$(ls numpy/*.txt | wc -l)" -eq "$sets" ] || { echo "the numpy peer missed sets" >&2; exit 1; }
grep -q 'quality_control' p1/set1.nc || { echo "no quality step in the NetCDF" >&2; exit 1; }
diff -r p1 p2 >/dev/null || { echo "-j 1 and -j 2 outputs differ" >&2; exit 1; }
printf '%d sets of %d samples (%d MB)\n' "$sets" "$samples" "$mb"
printf '%-34s %8s %10s %8s\n' run seconds sets/s ratio
for row in "list export (vx800 export):$base" "numpy peer of the list export:$peer" \
    "vx800 process -j 1:$one" "vx800 process -j 2:$two"; do
    name=${row%%:*} t=${row##*:}
    printf '%-34s %8.2f %10.1f %8.2f\n' "$name" "$t" "$(echo "$sets / $t" | bc -l)" \
        "$(echo "$t / $base" | bc -l)"
done
