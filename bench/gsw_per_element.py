#!/usr/bin/python3
"""Per-element cost of python3-gsw's C_from_SP and SP_from_C on the inputs of
bench_equations, called on whole arrays so that Python's call overhead is
spread over 100 000 elements; that overhead is measured with the same call on
a one-element array and taken out.

    build/bench/bench_equations --dump_inputs=/tmp/eq-inputs.bin
    /usr/bin/python3 bench/gsw_per_element.py /tmp/eq-inputs.bin
"""
import statistics
import sys
import time

import gsw
import numpy as np


def per_call_seconds(function, args, repeats):
    samples = []
    for _ in range(repeats):
        start = time.process_time()
        function(*args)
        samples.append(time.process_time() - start)
    return statistics.median(samples)


def per_element_ns(function, args, rounds=15, calls_per_round=20):
    # process_time has coarse steps; time a batch of calls per sample.
    def batch(*a):
        for _ in range(calls_per_round):
            function(*a)

    one = tuple(a[:1].copy() for a in args)
    count = len(args[0])
    whole = per_call_seconds(batch, args, rounds) / calls_per_round
    overhead = per_call_seconds(lambda *a: [batch(*a) for _ in range(200)], one, rounds) / (
        calls_per_round * 200)
    return (whole - overhead) / count * 1e9, overhead * 1e9


def main():
    data = np.fromfile(sys.argv[1], dtype="<f8").reshape(4, -1)
    s, t, p, c = data
    for name, function, args in (("C_from_SP", gsw.C_from_SP, (s, t, p)),
                                 ("SP_from_C", gsw.SP_from_C, (c, t, p))):
        ns, overhead = per_element_ns(function, args)
        print(f"gsw.{name}: {ns:.1f} ns per element over {len(s)} elements "
              f"(call overhead {overhead / 1000:.1f} us taken out)")


if __name__ == "__main__":
    main()
