#!/usr/bin/python3
"""Reference values for the TEOS-10 tests, from python3-gsw.

    gsw_reference.py checkvalues   the published check values (gsw_cv_v3_0.npz)
                                   with their tolerances, one quantity a line:
                                   NAME TOLERANCE v1 v2 ...
    gsw_reference.py at            reads "SP p lon lat" lines from standard input
                                   and prints "SA SAAR" for each from gsw itself
    gsw_reference.py n2 LAT        reads "SA CT p" lines of a profile and prints
                                   "N2 p_mid" for each pair of levels (gsw.Nsquared)
    gsw_reference.py columns       reads "series SP t p lon lat" lines (lon and lat
                                   nan: no position, SA = SR) and prints "SA CT
                                   sigma0 N2" for each, N2 to the next line of the
                                   same series (nan at a series' end)
    gsw_reference.py sigma0        reads "SA CT" lines and prints gsw.sigma0 of each
"""
import os
import sys

import gsw
import numpy as np


def line(name, tolerance, values):
    flat = np.asarray(values, dtype=float).ravel(order="F")
    print(name, repr(float(tolerance)), " ".join(repr(float(v)) for v in flat))


def checkvalues():
    cv = np.load(os.path.join(os.path.dirname(gsw.__file__), "tests", "gsw_cv_v3_0.npz"))
    casts = cv["SP_chck_cast"].shape[1]
    line("SP", 0, cv["SP_chck_cast"])
    line("t", 0, cv["t_chck_cast"])
    line("p", 0, cv["p_chck_cast"])
    line("SA", 0, cv["SA_chck_cast"])
    line("CT", 0, cv["CT_chck_cast"])
    line("lon", 0, np.tile(cv["long_chck_cast"].astype(float), (45, 1)))
    line("lat", 0, np.tile(cv["lat_chck_cast"], (45, 1)))
    line("castLat", 0, cv["lat_chck_cast"])
    for name in ("SA_from_SP", "SR_from_SP", "CT_from_t", "pt0_from_t", "rho", "sigma0",
                 "sound_speed", "t_freezing", "n2", "p_mid_n2"):
        line(name, cv[name + "_ca"], cv[name])
    print("casts", casts)


def at():
    rows = np.loadtxt(sys.stdin, ndmin=2)
    sp, p, lon, lat = rows.T
    sa = gsw.SA_from_SP(sp, p, lon, lat)
    saar = gsw.SAAR(p, lon, lat)
    for a, r in zip(sa, saar):
        print(repr(float(a)), repr(float(r)))


def n2():
    sa, ct, p = np.loadtxt(sys.stdin, ndmin=2).T
    values, middles = gsw.Nsquared(sa, ct, p, lat=float(sys.argv[2]))
    for v, m in zip(values, middles):
        print(repr(float(v)), repr(float(m)))


def columns():
    series, sp, t, p, lon, lat = np.loadtxt(sys.stdin, ndmin=2).T
    placed = ~np.isnan(lon)
    sa = np.where(placed, gsw.SA_from_SP(sp, p, np.nan_to_num(lon), np.nan_to_num(lat)),
                  gsw.SR_from_SP(sp))
    ct = gsw.CT_from_t(sa, t, p)
    sigma0 = gsw.sigma0(sa, ct)
    for k in range(len(sp)):
        n2 = float("nan")
        if k + 1 < len(sp) and series[k + 1] == series[k] and p[k + 1] != p[k]:
            at = lat[k] if placed[k] else 45.508368287  # standard gravity there
            n2 = gsw.Nsquared(sa[k:k + 2], ct[k:k + 2], p[k:k + 2], lat=at)[0][0]
        print(repr(float(sa[k])), repr(float(ct[k])), repr(float(sigma0[k])), repr(float(n2)))


def sigma0():
    sa, ct = np.loadtxt(sys.stdin, ndmin=2).T
    for v in gsw.sigma0(sa, ct):
        print(repr(float(v)))


if __name__ == "__main__":
    {"checkvalues": checkvalues, "at": at, "n2": n2, "columns": columns,
     "sigma0": sigma0}[sys.argv[1]]()
