#!/usr/bin/env python3
"""Writes examples/study.txt, the data of docs/first-study.md.

Twenty years, 2001 to 2020, of two series made so that their least squares
line is known exactly: gdp = 100 + 5 t, plus 2 in the odd years, and
cons = 10 + 0.8 gdp + e, where e runs +1, -1, -1, +1 over each four years.
e sums to zero and is orthogonal to t and to the odd-year step, so the
regression of cons on a constant and gdp gives 10 and 0.8 and leaves e as
its residuals (sum of squares 20).
"""
import pathlib

rows = ["year gdp cons"]
for t in range(20):
    gdp = 100 + 5 * t + (2 if t % 2 else 0)
    e = (1, -1, -1, 1)[t % 4]
    cons = 10 + 0.8 * gdp + e
    rows.append(f"{2001 + t} {gdp:g} {cons:g}")
pathlib.Path(__file__).with_name("study.txt").write_text("\n".join(rows) + "\n")
