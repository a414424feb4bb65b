#!/usr/bin/env bash
# vx800 qc and the quality flags of vx800 netcdf on the simulator's clean
# demonstration casts, with one temperature the user failed by hand in
# NAME.QCF: the NetCDF flag variables opened by xarray with their CF
# attributes (when Debian's python3-xarray is there) and compared with
# vx800 qc --json.
# usage: qc_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
export HOME=$work/home XDG_CONFIG_HOME=$work/config

"$sim" make-sample cast --casts 2 --records 60 >/dev/null
printf '[Hand 1]\r\ntemperature=5-6:4\r\n' >cast.QCF
"$vx800" qc cast --json >qc.json || fail "qc exited $?"
"$vx800" netcdf cast --qc-flags --out cast.nc || fail "netcdf --qc-flags exited $?"
"$vx800" netcdf cast --out plain.nc || fail "netcdf exited $?"
"$vx800" qc cast --write >/dev/null || fail "qc --write exited $?"
grep -q '^temperature=5-6:4' cast.QCF || fail "the hand-set flag is gone: $(cat cast.QCF)"

# --hide-flagged leaves out the two failed measurements of series 1, no more.
"$vx800" list cast --out all.txt || fail "list exited $?"
"$vx800" list cast --hide-flagged --out shown.txt || fail "list --hide-flagged exited $?"
listed() { awk -F';' -v n="$2" '$1 == "1" && $2 == n' "$1" | wc -l; }
[ "$(listed all.txt 5)" = 1 ] && [ "$(listed all.txt 7)" = 1 ] || fail "the plain list lacks lines"
[ "$(listed shown.txt 5)" = 0 ] && [ "$(listed shown.txt 6)" = 0 ] ||
    fail "--hide-flagged kept a failed measurement"
[ "$(listed shown.txt 4)" = 1 ] && [ "$(listed shown.txt 7)" = 1 ] ||
    fail "--hide-flagged left out a good measurement"
[ $(($(wc -l <all.txt) - $(wc -l <shown.txt))) = 2 ] || fail "--hide-flagged left out more than two lines"

/usr/bin/python3 - <<'PY' || fail "qc --json"
import json
j = json.load(open("qc.json"))
one, two = j["series"]
assert one["flags"]["temperature"] == {"4": [5, 6]}, one["flags"]
assert one["hand_set"]["temperature"] == 2, one["hand_set"]
for s in (one, two):
    for c in ("salinity", "conductivity", "pressure", "oxygen"):
        assert s["flags"][c] == {}, (s["series"], c, s["flags"][c])
assert two["flags"]["temperature"] == {}, two["flags"]
PY

if /usr/bin/python3 -c 'import xarray, netCDF4' 2>/dev/null; then
    /usr/bin/python3 - <<'PY' || fail "xarray check"
import numpy as np, xarray as xr
ds = xr.open_dataset("cast.nc")
data = ["pressure", "depth", "salinity", "conductivity", "temperature", "oxygen_saturation"]
for name in data:
    qc = name + "_qc"
    assert ds[name].attrs["ancillary_variables"] == qc, (name, ds[name].attrs)
    a = ds[qc].attrs
    assert a["standard_name"] == "status_flag", a
    assert list(a["flag_values"]) == [1, 2, 3, 4, 9], a
    assert a["flag_meanings"] == "pass not_evaluated suspect fail missing", a
    assert ds[qc].dtype == np.int8, ds[qc].dtype
t = ds["temperature_qc"].values
assert list(np.nonzero(t != 1)[0]) == [4, 5], np.nonzero(t != 1)
assert list(t[4:6]) == [4, 4], t[:8]
for name in ("salinity", "conductivity", "pressure"):
    assert (ds[name + "_qc"].values == 1).all(), name
plain = xr.open_dataset("plain.nc")
assert not [v for v in plain.variables if v.endswith("_qc")], list(plain.variables)
assert "ancillary_variables" not in plain["temperature"].attrs
PY
else
    echo "python3-xarray is not installed: the xarray check is skipped"
fi
echo "qc end to end: ok"
