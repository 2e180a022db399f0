#!/usr/bin/env python3
"""Draws the five white stain pictures (Splash_1..5.png) that splats tint with their colour.

Each stain is a soft blob with a few droplets around it, seeded per picture so the output is
stable. Plain Python: zlib for the PNG stream, no imaging library.
"""
import math
import random
import sys
from pathlib import Path

from pngfile import png_bytes

SIZE = 128


def stain(seed):
    rng = random.Random(seed)
    lobes = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.06, 0.16), rng.randint(3, 7)) for _ in range(3)]
    drops = [(rng.uniform(0, 2 * math.pi), rng.uniform(0.55, 0.85), rng.uniform(0.03, 0.07)) for _ in range(rng.randint(4, 8))]
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u = (x + 0.5) / SIZE * 2 - 1
            v = (y + 0.5) / SIZE * 2 - 1
            r = math.hypot(u, v)
            a = math.atan2(v, u)
            edge = 0.45 + sum(amp * math.sin(k * a + phase) for phase, amp, k in lobes)
            alpha = min(max((edge - r) / 0.04, 0.0), 1.0)
            for angle, dist, radius in drops:
                du = u - math.cos(angle) * dist
                dv = v - math.sin(angle) * dist
                alpha = max(alpha, min(max((radius - math.hypot(du, dv)) / 0.015, 0.0), 1.0))
            row += [255, 255, 255, int(alpha * 255)]
        rows.append(row)
    return rows


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "textures"
    out.mkdir(parents=True, exist_ok=True)
    for n in range(1, 6):
        (out / f"Splash_{n}.png").write_bytes(png_bytes(stain(1000 + n), SIZE, SIZE))
    print(f"wrote 5 stains to {out}")


if __name__ == "__main__":
    main()
