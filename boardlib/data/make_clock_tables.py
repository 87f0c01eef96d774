#!/usr/bin/env python3
"""Finds synthesiser register values for the clock tables of the default timing file.

The model (docs/clock-model.md): f = 20 x P0 / P1 x P2 / P3 / P4 MHz; the transmit synthesiser has no P4
(written as 1) and makes half the lane rate. The values keep to the register field widths and to the design
rules of that document (phase detector 20 / P1, VCO 20 x P0 / P1). Prints the table keys.
"""
from fractions import Fraction
import sys

REF = 20
MODELS = {
    # name: (field max P0..P3, P4 max, P1 max (PFD >= 20/P1max), VCO min, VCO max, table unit per MHz of f)
    "VCLK": (255, 255, 40, 200, 800, 1),
    "VCLKM": (4095, 255, 20, 600, 3000, 1),
    # No fifth register: P4 is always 1. The entries are lane rates in Mbps, twice f (DDR bit clock).
    "TXCLK": (4095, 1, 20, 600, 3000, 2),
}
LOCK_MIN, LOCK_MAX = 1, 1500

TABLES = {
    "VCLK": ["13.5", "25.175", "27", "40", "54", "65", "74.25", "108", "148.5", "162"],
    "VCLKM": ["25.175", "27", "40", "50", "54", "60", "62.5", "65", "74.25", "75", "100", "108", "111.375",
              "125", "148.5", "150", "162", "187.5", "200"],
    "TXCLK": ["200", "400", "480", "500", "600", "720", "800", "891", "1000", "1188", "1200", "1500",
              "1782", "2000", "2500"],
}


def candidates(name, target, p1, fractional):
    pmax, p4max, _, vmin, vmax, _ = MODELS[name]
    dividers = [(p2, p3) for p3 in range(2, 64) for p2 in range(1, p3)] if fractional else [(1, 1)]
    for p2, p3 in dividers:
        for p4 in range(1, p4max + 1):
            # f = 20 * p0 / p1 * p2 / p3 / p4  ->  p0 = f * p1 * p3 * p4 / (20 * p2)
            p0 = target * p1 * p3 * p4 / (REF * p2)
            if p0.denominator != 1 or not 1 <= p0 <= pmax:
                continue
            vco = Fraction(REF) * p0 / p1
            if vmin <= vco <= vmax:
                yield (-vco, p3, p4), (int(p0), p1, p2, p3, p4)


def search(name, target):
    """An integer output divider (P2 = P3 = 1) if there is one, else a fractional one; then the smallest
    P1 (highest phase-detector frequency), then the highest VCO, then the smallest dividers."""
    _, _, p1max, _, _, unit = MODELS[name]
    target = Fraction(target) / unit
    assert LOCK_MIN <= target <= LOCK_MAX
    for fractional in (False, True):
        for p1 in range(1, p1max + 1):
            found = sorted(candidates(name, target, p1, fractional))
            if found:
                return found[0][1]
    sys.exit(f"no register values for {name} {target}")


for table, clocks in TABLES.items():
    for i, clock in enumerate(clocks):
        p = search(table, clock)
        print(f"{table}{i}={clock}")
        print(f"{table}{i}_VAL={','.join(map(str, p))}")
