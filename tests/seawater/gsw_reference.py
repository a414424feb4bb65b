#!/usr/bin/python3
"""Reference values for the TEOS-10 tests, from python3-gsw.

    gsw_reference.py checkvalues   the published check values (gsw_cv_v3_0.npz)
                                   with their tolerances, one quantity a line:
                                   NAME TOLERANCE v1 v2 ...
    gsw_reference.py at            reads "SP p lon lat" lines from standard input
                                   and prints "SA SAAR" for each from gsw itself
    gsw_reference.py n2 LAT        reads "SA CT p" lines of a profile and prints
                                   "N2 p_mid" for each pair of levels (gsw.Nsquared)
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


if __name__ == "__main__":
    {"checkvalues": checkvalues, "at": at, "n2": n2}[sys.argv[1]]()
