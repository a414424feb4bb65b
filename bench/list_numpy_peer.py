#!/usr/bin/python3
"""The list export as a scientist would write it with numpy: every
FOLDER/NAME.VX8 read as one structured array and written to OUT/NAME.txt
(measurement number, salinity, conductivity, temperature, pressure, date and
time; ';' between fields, CR LF). The baseline of the batch benchmark.

usage: list_numpy_peer.py FOLDER OUT
"""
import os
import sys

import numpy as np

HEADER = 52  # bytes before the first measurement record
RECORD = np.dtype([("date", "u1", 6), ("interval", "<i2"), ("number", "<i4"),
                   ("salinity", "<f8"), ("conductivity", "<f8"), ("temperature", "<f8"),
                   ("pressure", "<f8"), ("sound_velocity", "<f8")])
assert RECORD.itemsize == 52


def export(source, target):
    r = np.fromfile(source, dtype=RECORD, offset=HEADER)
    d = r["date"].astype(np.int32)
    columns = np.column_stack([r["number"], r["salinity"], r["conductivity"], r["temperature"],
                               r["pressure"], d[:, 2], d[:, 1], 2000 + d[:, 0], d[:, 3], d[:, 4],
                               d[:, 5]])
    np.savetxt(target, columns, delimiter=";", newline="\r\n",
               header="Meas;Sal.;Cond.;Temp;Press;Date;Time", comments="",
               fmt="%d;%.2f;%.2f;%.3f;%.2f;%02d.%02d.%04d;%02d:%02d:%02d")


def main():
    folder, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(folder)):
        if name.upper().endswith(".VX8"):
            export(os.path.join(folder, name), os.path.join(out, name[:-4] + ".txt"))


if __name__ == "__main__":
    main()
