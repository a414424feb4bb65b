#!/usr/bin/env bash
# scripts/process-dask.py on a local Dask cluster of two workers: the same
# output bytes as one serial vx800 process run, the damaged set reported
# among the summaries and exit 1.
# usage: process_dask.sh VX800 VX800SIM DRIVER
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2") driver=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config

mkdir in
for i in 1 2 3 4; do "$sim" make-sample in/set$i --casts 2 --records 200 --seed $i >/dev/null; done
"$sim" make-sample in/broken --casts 1 --records 100 --seed 5 >/dev/null
truncate -s $((52 + 52 * 10 + 3)) in/broken.VX8
"$vx800" process --example-recipe | sed 's/^odv = false/odv = true/' >recipe.toml

set +e
"$vx800" process --recipe recipe.toml --out serial in >serial.txt
/usr/bin/python3 "$driver" --vx800 "$vx800" --recipe recipe.toml --out dask --workers 2 in \
    >dask.txt 2>dask.err
rc=$?
set -e
[ $rc -eq 1 ] || fail "driver exit $rc: $(cat dask.txt dask.err)"
diff -r serial dask >/dev/null || fail "the cluster's outputs differ: $(diff -rq serial dask)"
[ "$(ls dask | wc -l)" -eq 24 ] || fail "outputs: $(ls dask)"
# The same lines (the reasons name the inputs by their full paths here).
diff <(cut -d: -f1 serial.txt) <(cut -d: -f1 dask.txt) || fail "summaries differ"
grep -q '^failed   broken: .*cut short' dask.txt || fail "$(cat dask.txt)"
grep -q '^4 done, 0 skipped as up to date, 1 failed$' dask.txt || fail "$(cat dask.txt)"
# Again: everything up to date.
/usr/bin/python3 "$driver" --vx800 "$vx800" --recipe recipe.toml --out dask --workers 2 \
    in/set1.VX8 in/set2 >again.txt 2>/dev/null || fail "re-run exit $?: $(cat again.txt)"
grep -q '^0 done, 2 skipped as up to date, 0 failed$' again.txt || fail "$(cat again.txt)"
echo "process on dask: ok"
