#!/usr/bin/env python3
# The additive relationship matrix of a pedigree by the tabular method in
# dense numpy, the comparison of bench_kincalc_kinship. Reads one "dam sire"
# line per animal in parents-first order (1-based numbers, 0: none) and
# prints the seconds of the build, its allocation included.
import sys
import time

import numpy as np


def main():
    parents = np.loadtxt(sys.argv[1], dtype=np.int64, ndmin=2)
    n = len(parents)
    t0 = time.perf_counter()
    a = np.zeros((n + 1, n + 1))
    for i in range(1, n + 1):
        d, s = int(parents[i - 1, 0]), int(parents[i - 1, 1])
        if d == 0:
            a[i, i] = 1.0
            continue
        row = 0.5 * (a[d, :i] + a[s, :i])
        a[i, :i] = row
        a[:i, i] = row
        a[i, i] = 1.0 + 0.5 * a[d, s]
    print(f"{time.perf_counter() - t0:.6f}")


main()
