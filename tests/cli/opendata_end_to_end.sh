#!/usr/bin/env bash
# vx800 netcdf and vx800 odv on a set downloaded from the simulated
# instrument over TCP loopback: the NetCDF file
# opened by xarray with its CF decoding (when Debian's python3-xarray is
# there), values compared with the list export of the same set; its times
# decoded by python3-netCDF4 as local clock readings and, with
# --utc-offset, as UTC; the ODV file's labels line and times; the refusals.
# usage: opendata_end_to_end.sh VX800 VX800SIM
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2")
work=$(mktemp -d)
simpid=
cleanup() {
    [ -n "$simpid" ] && kill "$simpid" 2>/dev/null && wait "$simpid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cd "$work"
export XDG_CONFIG_HOME=$work/config

"$sim" make-sample memory --casts 3 --records 40 >/dev/null
"$sim" instrument --tcp 0 --file memory.VX8 --baud 115200 >sim.out 2>&1 &
simpid=$!
end=$((SECONDS + 60))
until where=$(sed -n "s/^vx800sim: tcp //p" sim.out 2>/dev/null) && [ -n "$where" ]; do
    kill -0 "$simpid" 2>/dev/null || fail "simulator ended: $(cat sim.out)"
    [ $SECONDS -lt $end ] || fail "simulator announced no address"
    sleep 0.05
done
timeout 60 "$vx800" download --port "$where" --out cast --timeout 20 >/dev/null || fail "download"
"$vx800" netcdf cast --out cast.nc || fail "netcdf exited $?"
"$vx800" netcdf cast.VX8 --series 2 --out two.nc || fail "netcdf --series exited $?"
"$vx800" odv cast --out cast.txt || fail "odv exited $?"
"$vx800" netcdf cast --utc-offset -1:00 --out utc.nc || fail "netcdf --utc-offset exited $?"
"$vx800" list cast --sep tab --out cast.lst || fail "list exited $?"

grep -q $'^Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss\tLongitude \\[degrees_east\\]\tLatitude \\[degrees_north\\]\tBot. Depth \\[m\\]\t' cast.txt ||
    fail "ODV labels line: $(grep -v '^//' cast.txt | head -1)"
[ "$(grep -vc '^//' cast.txt)" -eq 121 ] || fail "ODV file has $(grep -vc '^//' cast.txt) lines"

# Each measurement's own time: the simulated instrument measures once a second.
[ "$(grep -v '^//' cast.txt | sed -n '2p;3p' | cut -f4 | tr '\n' ' ')" = \
  "2026-05-14T08:00:00 2026-05-14T08:00:01 " ] || fail "ODV times: $(grep -v '^//' cast.txt | sed -n 2,3p)"
grep -q '^//Times of stations 1, 2, 3 are the local time of the instrument clock' cast.txt ||
    fail "ODV says nothing of the local clock: $(grep '^//' cast.txt)"

# The simulator's series carry no time-zone marker: the instrument's local time.
if /usr/bin/python3 -c 'import netCDF4' 2>/dev/null; then
    /usr/bin/python3 - <<'PY' || fail "netCDF4 times"
import netCDF4
local = netCDF4.Dataset("cast.nc")
t = local["time"]
assert "Local time of the instrument clock" in t.comment, t.comment
assert local.time_coverage_start == "2026-05-14T08:00:00", local.time_coverage_start
first = netCDF4.num2date(t[0], t.units, t.calendar)
assert (first.hour, first.minute) == (8, 0), first
utc = netCDF4.Dataset("utc.nc")
t = utc["time"]
# A clock one hour behind UTC: 08:00 on it is 09:00 UTC.
first = netCDF4.num2date(t[0], t.units, t.calendar)
assert (first.hour, first.minute) == (9, 0), first
assert utc.time_coverage_start == "2026-05-14T09:00:00Z", utc.time_coverage_start
assert "UTC-01:00" in t.comment, t.comment
PY
else
    echo "python3-netCDF4 is not installed: the time check is skipped"
fi

if /usr/bin/python3 -c 'import xarray, netCDF4' 2>/dev/null; then
    /usr/bin/python3 - <<'PY' || fail "xarray check"
import numpy as np, xarray as xr
ds = xr.open_dataset("cast.nc")
assert ds.attrs["featureType"] == "profile", ds.attrs
assert ds.sizes["profile"] == 3 and ds.sizes["obs"] == 120, ds.sizes
assert np.issubdtype(ds["time"].dtype, np.datetime64), ds["time"].dtype
assert str(ds["time"].values[0])[:19] == "2026-05-14T08:00:00", ds["time"].values
for name in ("lat", "lon", "depth"):
    assert name in ds.coords, name
assert ds["temperature"].attrs["standard_name"] == "sea_water_temperature"
assert ds["row_size"].attrs["sample_dimension"] == "obs"
# The values of the list export (tab-separated, after its heading line).
lines = open("cast.lst", encoding="cp1252", newline="").read().split("\r\n")
head = next(i for i, l in enumerate(lines) if l.startswith("Ser\tMeas"))
cols = lines[head].split("\t")
rows = [l.split("\t") for l in lines[head + 1:] if l]
assert len(rows) == 120, len(rows)
def column(name):
    return np.array([float(r[cols.index(name)]) for r in rows])
assert np.allclose(ds["temperature"].values, column("Temp"), atol=0.0005)
assert np.allclose(ds["salinity"].values, column("Sal."), atol=0.005)
two = xr.open_dataset("two.nc")
assert list(two["profile"].values) == [2], two["profile"].values
PY
else
    echo "python3-xarray is not installed: the xarray check is skipped"
fi

# Refusals: a missing set, a series it does not have, usage errors.
set +e
"$vx800" netcdf nothing --out x.nc 2>err; rc=$?
[ $rc -eq 1 ] && grep -q nothing err || fail "missing set: $rc $(cat err)"
"$vx800" netcdf cast --series 9 --out x.nc 2>err; rc=$?
[ $rc -eq 1 ] || fail "series 9: $rc $(cat err)"
"$vx800" odv cast 2>err; rc=$?
[ $rc -eq 2 ] || fail "odv without --out: $rc"
"$vx800" netcdf cast --series zero --out x.nc 2>err; rc=$?
[ $rc -eq 2 ] || fail "--series zero: $rc"
"$vx800" netcdf cast --utc-offset +15 --out x.nc 2>err; rc=$?
[ $rc -eq 2 ] && grep -q -- "--utc-offset" err || fail "--utc-offset +15: $rc $(cat err)"
"$vx800" odv cast --position 91,5 --out x.nc 2>err; rc=$?
[ $rc -eq 2 ] || fail "--position 91,5: $rc"
set -e
[ ! -e x.nc ] || fail "a refused export left x.nc"
echo "open data end to end: OK"
