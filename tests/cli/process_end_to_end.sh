#!/usr/bin/env bash
# vx800 process over a folder of generated sets, one of them cut short:
# the damaged set reported and the others done (exit 1); two runs and a
# -j 2 run give the same bytes; each output's provenance (the recipe's and
# the input files' SHA-256 worked out here with sha256sum, the output's own
# digest, the step options) in its sidecar, the NetCDF attributes and the
# ODV header; a re-run skips, --force redoes; a changed input is redone;
# recipe errors name the key and its line; the example recipe is a recipe.
# usage: process_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
export HOME=$work XDG_CONFIG_HOME=$work/config

mkdir in
for i in 1 2 3; do "$sim" make-sample in/cast$i --casts 2 --records 200 --seed $i >/dev/null; done
# Upper-case and lower-case names are both file sets.
"$sim" make-sample in/lower --casts 1 --records 150 --seed 7 >/dev/null
for f in in/lower.*; do mv "$f" "in/lower.$(echo "${f##*.}" | tr 'A-Z' 'a-z')"; done
# A set cut short in the middle of a measurement (header 52 bytes, 52 a record).
"$sim" make-sample in/damaged --casts 1 --records 100 --seed 4 >/dev/null
truncate -s $((52 + 52 * 40 + 17)) in/damaged.VX8

"$vx800" process --example-recipe >example.toml || fail "example recipe"
sed -e 's/^odv = false/odv = true/' -e 's/^tables = false/tables = true/' \
    -e 's/^svp = false/svp = true/' -e 's/^enabled = false/enabled = true/' example.toml >recipe.toml
grep -q '^odv = true' recipe.toml || fail "the example has no odv line"

set +e
"$vx800" process --recipe recipe.toml --out a in >summary.txt 2>stderr.txt
rc=$?
set -e
[ $rc -eq 1 ] || fail "exit $rc with a damaged input: $(cat summary.txt stderr.txt)"
grep -q '^failed   damaged: .*damaged.VX8: the file is cut short' summary.txt ||
    fail "damaged set not reported: $(cat summary.txt)"
for n in cast1 cast2 cast3 lower; do
    grep -q "^done     $n" summary.txt || fail "$n not done: $(cat summary.txt)"
done
grep -q '^4 done, 0 skipped as up to date, 1 failed$' summary.txt || fail "summary: $(cat summary.txt)"
[ ! -s stderr.txt ] || fail "a progress bar or message without a terminal: $(cat stderr.txt)"
for n in cast1 cast2 cast3 lower; do
    for o in "$n.txt" "$n.nc" "${n}_odv.txt" "${n}_tables.txt" "${n}_svp.asvp"; do
        [ -f "a/$o" ] && [ -f "a/$o.prov.json" ] || fail "a/$o or its provenance missing: $(ls a)"
    done
done
ls a | grep -q damaged && fail "outputs of the damaged set: $(ls a | grep damaged)"
ls a | grep -v -e '\.prov\.json$' -e '\.txt$' -e '\.nc$' -e '\.asvp$' && fail "other files in the output folder"

# Each series' table under its own line.
[ "$(grep -c '^Series [12]$' a/cast1_tables.txt)" -eq 2 ] || fail "tables: $(head -3 a/cast1_tables.txt)"

# A progress bar on a terminal (standard error a pseudo-terminal here), the
# summary still on standard output.
/usr/bin/python3 - "$vx800" <<'PY' || fail "progress bar"
import os, pty, subprocess, sys
master, slave = pty.openpty()
with open("tty-summary.txt", "w") as out:
    p = subprocess.run([sys.argv[1], "process", "--recipe", "recipe.toml", "--out", "tty",
                        "in/cast1", "in/cast2"], stdout=out, stderr=slave)
os.close(slave)
shown = b""
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:
        break
    if not chunk:
        break
    shown += chunk
assert p.returncode == 0, p.returncode
assert b"] 1/2" in shown and b"] 2/2" in shown, shown
assert "2 done, 0 skipped as up to date, 0 failed" in open("tty-summary.txt").read()
PY
rm -r tty

# The same again, and with two jobs: the same bytes.
"$vx800" process --recipe recipe.toml --out b in >/dev/null && fail "second run exit 0"
"$vx800" process --recipe recipe.toml -j 2 --out c in >/dev/null && fail "-j 2 run exit 0"
diff -r a b >/dev/null || fail "two runs differ: $(diff -rq a b)"
diff -r a c >/dev/null || fail "-j 2 differs: $(diff -rq a c)"

# Provenance, against digests worked out here.
recipe_sha=$(sha256sum recipe.toml | cut -d' ' -f1)
/usr/bin/python3 - "$recipe_sha" <<'PY' || fail "provenance"
import hashlib, json, os, sys
recipe_sha = sys.argv[1]
def sha(path):
    return hashlib.sha256(open(path, "rb").read()).hexdigest()
for name in ["cast1", "cast2", "cast3", "lower"]:
    inputs = sorted(f for f in os.listdir("in") if f.split(".")[0] == name)
    want = {f: sha(os.path.join("in", f)) for f in inputs}
    for out in [name + ".txt", name + ".nc", name + "_odv.txt", name + "_tables.txt",
                name + "_svp.asvp"]:
        side = json.load(open(os.path.join("a", out + ".prov.json")))
        assert side["output"] == {"file": out, "sha256": sha(os.path.join("a", out))}, side["output"]
        p = side["provenance"]
        assert p["program"] == "vx800" and p["version"], p
        assert p["recipe_sha256"] == recipe_sha, (p["recipe_sha256"], recipe_sha)
        got = {f["file"]: f["sha256"] for f in p["inputs"]}
        assert got == want, (out, got, want)
        assert p["inputs"][0]["file"].lower() == name + ".vx8", p["inputs"]
        steps = p["steps"]
        assert set(steps) == {"settings", "casts", "tare", "qc", "bin", "teos10", "outputs"}, steps.keys()
        assert steps["bin"]["size"] == 1.0 and steps["bin"]["enabled"] is True, steps["bin"]
        assert steps["teos10"]["enabled"] is True and steps["outputs"]["odv"] is True, steps
        assert "now" not in p, p
    odv = open(os.path.join("a", name + "_odv.txt"), encoding="utf-8").read().splitlines()
    assert odv[0] == "//ODV Spreadsheet V4.0", odv[0]
    line = [l for l in odv if l.startswith("//Provenance: ")]
    assert len(line) == 1, line
    assert json.loads(line[0][len("//Provenance: "):]) == side["provenance"]
PY
if /usr/bin/python3 -c 'import netCDF4' 2>/dev/null; then
    /usr/bin/python3 - "$recipe_sha" <<'PY' || fail "NetCDF provenance"
import hashlib, json, sys
import netCDF4
recipe_sha = sys.argv[1]
main = hashlib.sha256(open("in/cast2.VX8", "rb").read()).hexdigest()
d = netCDF4.Dataset("a/cast2.nc")
assert d.recipe_sha256 == recipe_sha, d.recipe_sha256
assert recipe_sha in d.history and d.history.startswith("vx800 process"), d.history
assert d.source == "cast2.VX8 (SHA-256 " + main + ")", d.source
assert "cast2.VX8:" + main in d.input_sha256, d.input_sha256
assert json.loads(d.provenance)["recipe_sha256"] == recipe_sha
assert "date_created" not in d.ncattrs(), d.ncattrs()
assert "bins" in d.processing, d.processing
assert len(d.dimensions["profile"]) == 2, d.dimensions
PY
fi

# The quality step: temperatures the user failed by hand (NAME.QCF) are
# made missing and flagged 4 in the list; binned, a bin none of whose
# temperatures is left is missing and flagged 9, and the file says how the
# flags were made. NAME.QCF is one of the inputs of the provenance.
mkdir qcin
cp in/cast1.* qcin/
printf '[Hand 1]\r\ntemperature=40-60:4\r\n' >qcin/cast1.QCF
sed -e '/^\[qc\]/,/^\[/ s/^enabled = false/enabled = true/' example.toml >qc.toml
sed -e '/^\[bin\]/,/^\[/ s/^enabled = true/enabled = false/' qc.toml >qcraw.toml
"$vx800" process --recipe qcraw.toml --out qraw qcin >/dev/null || fail "qc run without bins"
"$vx800" process --recipe qc.toml --out qbin qcin >/dev/null || fail "qc run with bins"
grep -q 'cast1.QCF' qraw/cast1.txt.prov.json || fail "NAME.QCF not among the inputs"
/usr/bin/python3 - <<'PY' || fail "qc step in the list"
lines = open("qraw/cast1.txt", encoding="cp1252", newline="").read().split("\r\n")
head = [l for l in lines if l.startswith("Ser;Meas;")][0].split(";")
t, qf = head.index("Temp"), head.index("QF:temperature")
rows = {int(f[1]): f for f in (l.split(";") for l in lines) if len(f) == len(head) and f[0] == "1"}
for n in range(40, 61):
    assert rows[n][t] == "-999.000" and rows[n][qf] == "4", rows[n]
for n in (39, 61):
    assert rows[n][t] != "-999.000" and rows[n][qf] in ("1", "2"), rows[n]
PY
if /usr/bin/python3 -c 'import netCDF4' 2>/dev/null; then
    /usr/bin/python3 - <<'PY' || fail "qc step in the binned NetCDF"
import netCDF4, numpy as np
d = netCDF4.Dataset("qbin/cast1.nc")
assert "flagged fail made missing" in d.quality_control, d.quality_control
t = d["temperature"][:]
flags = np.asarray(d["temperature_qc"][:])
gone = np.ma.getmaskarray(t)
assert gone.any() and (flags[gone] == 9).all(), (gone.sum(), flags[gone])
assert set(flags[~gone].tolist()) <= {1, 2}, set(flags[~gone].tolist())
PY
fi

# A re-run skips what is up to date; --force redoes it; a changed input is redone.
set +e
"$vx800" process --recipe recipe.toml --out a in >again.txt
set -e
grep -q '^0 done, 4 skipped as up to date, 1 failed$' again.txt || fail "re-run: $(cat again.txt)"
cp -r a before
"$vx800" process --recipe recipe.toml --out a --force in/cast1 >forced.txt || fail "--force exit"
grep -q '^done     cast1$' forced.txt || fail "--force: $(cat forced.txt)"
diff -r before a >/dev/null || fail "--force changed bytes"
"$sim" make-sample in/cast3 --casts 2 --records 200 --seed 9 >/dev/null
"$vx800" process --recipe recipe.toml --out a in/cast1.VX8 in/cast3 >changed.txt || fail "changed"
grep -q '^skipped  cast1: up to date$' changed.txt && grep -q '^done     cast3$' changed.txt ||
    fail "changed input: $(cat changed.txt)"
# An output changed by hand is redone.
echo extra >>a/cast1.txt
"$vx800" process --recipe recipe.toml --out a in/cast1 | grep -q '^done     cast1$' ||
    fail "an edited output was not redone"

# A fixed time goes into the NetCDF file, the same on every run.
"$vx800" process --recipe recipe.toml --out t1 --now "2026-06-01 12:00:00" in/cast1 >/dev/null
"$vx800" process --recipe recipe.toml --out t2 --now 2026-06-01T12:00:00Z in/cast1 >/dev/null
cmp t1/cast1.nc t2/cast1.nc || fail "--now runs differ"
grep -q '"now": "2026-06-01T12:00:00Z"' t1/cast1.nc.prov.json || fail "--now not in the provenance"

# Recipe errors: exit 2, the key and its line named.
printf '[bin]\nsize = 2\nsise = 3\n' >bad.toml
set +e
"$vx800" process --recipe bad.toml --out z in 2>err.txt >/dev/null
rc=$?
set -e
[ $rc -eq 2 ] || fail "bad recipe exit $rc"
grep -q '^vx800 process: bad.toml:3: unknown key "sise" in \[bin\]$' err.txt || fail "$(cat err.txt)"
[ ! -e z ] || fail "a bad recipe made the output folder"
# Two inputs of one name would write the same outputs; an input that is not
# there is reported like a damaged one.
mkdir -p twice/x twice/y
cp in/cast1.* twice/x/ && cp in/cast1.* twice/y/
set +e
"$vx800" process --recipe recipe.toml --out twice/out -j 3 twice/x twice/y nothere >twice.txt
rc=$?
set -e
[ $rc -eq 1 ] || fail "exit $rc"
[ "$(cat twice.txt)" = "done     cast1
failed   cast1: twice/y/cast1.VX8: the same name as twice/x/cast1.VX8
failed   nothere: nothere.VX8: no such file
1 done, 0 skipped as up to date, 2 failed" ] || fail "$(cat twice.txt)"

# Ctrl-C during a run: what is written is whole and has its provenance, no
# temporary file is left, the inputs not begun are reported.
# Long casts descend slowly: no loop edit by rate here.
sed 's/^min_descent_rate = .*/min_descent_rate = 0.0/' recipe.toml >slow.toml
mkdir many
for i in $(seq 1 60); do "$sim" make-sample many/s$i --casts 3 --records 1500 --seed $i >/dev/null; done
"$vx800" process --recipe slow.toml --out stop many >stopped.txt 2>&1 &
pid=$!
until ls stop/*.prov.json >/dev/null 2>&1 || ! kill -0 $pid 2>/dev/null; do sleep 0.01; done
# Held at once, so that a loaded machine cannot let the run end before the
# interrupt arrives; the interrupt then finds it in the middle of its work.
kill -STOP $pid 2>/dev/null || true
kill -INT $pid 2>/dev/null || true
kill -CONT $pid 2>/dev/null || true
set +e
wait $pid
rc=$?
set -e
[ $rc -eq 1 ] || fail "stopped run exit $rc: $(cat stopped.txt)"
grep -q '^failed   s[0-9]*: stopped' stopped.txt || fail "nothing stopped: $(cat stopped.txt)"
grep -q ' done, .* failed$' stopped.txt || fail "no summary after Ctrl-C: $(cat stopped.txt)"
/usr/bin/python3 - <<'PY' || fail "Ctrl-C left a half-written output"
import hashlib, json, os
names = os.listdir("stop")
for n in names:
    assert n.endswith((".txt", ".nc", ".asvp", ".prov.json")), n
for n in names:
    if n.endswith(".prov.json"):
        side = json.load(open(os.path.join("stop", n)))
        out = os.path.join("stop", n[: -len(".prov.json")])
        assert side["output"]["sha256"] == hashlib.sha256(open(out, "rb").read()).hexdigest(), n
PY
echo "process end to end: ok"
