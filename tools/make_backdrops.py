#!/usr/bin/env python3
"""Paints the five level backdrops (Backdrop_<Theme>.png): a sky gradient over a row of soft hills.

Seeded and standard-library only, so the pictures are the same on every run.
"""
import math
import random
import sys
from pathlib import Path

from pngfile import png_bytes

WIDTH, HEIGHT = 768, 384

THEMES = {
    # sky top, sky horizon, near hills, far hills
    "Meadow": ((110, 180, 240), (200, 230, 250), (90, 170, 90), (140, 200, 140)),
    "Canyon": ((240, 170, 110), (250, 220, 170), (180, 100, 60), (210, 140, 90)),
    "Glacier": ((120, 170, 220), (225, 240, 250), (200, 225, 240), (170, 200, 225)),
    "Foundry": ((70, 70, 90), (160, 140, 130), (80, 80, 90), (110, 105, 110)),
    "Volcano": ((60, 30, 40), (230, 110, 60), (70, 40, 40), (120, 60, 50)),
}


def mix(a, b, t):
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def ridge(rng, base, amplitude):
    waves = [(rng.uniform(1, 4), rng.uniform(0, 2 * math.pi), rng.uniform(0.3, 1)) for _ in range(3)]
    return [base - amplitude * sum(w * math.sin(f * 2 * math.pi * x / WIDTH + p) for f, p, w in waves) / 2 for x in range(WIDTH)]


def backdrop(theme, colours, seed):
    top, horizon, near, far = colours
    rng = random.Random(seed)
    far_ridge = ridge(rng, HEIGHT * 0.62, HEIGHT * 0.12)
    near_ridge = ridge(rng, HEIGHT * 0.78, HEIGHT * 0.1)
    rows = []
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            if y >= near_ridge[x]:
                colour = mix(near, (0, 0, 0), 0.15 * (y - near_ridge[x]) / HEIGHT)
            elif y >= far_ridge[x]:
                colour = far
            else:
                colour = mix(top, horizon, y / (HEIGHT * 0.7))
            row += colour
        rows.append(row)
    return png_bytes(rows, WIDTH, HEIGHT, alpha=False)


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "textures"
    out.mkdir(parents=True, exist_ok=True)
    for n, (theme, colours) in enumerate(THEMES.items()):
        (out / f"Backdrop_{theme}.png").write_bytes(backdrop(theme, colours, 500 + n))
    print(f"wrote {len(THEMES)} backdrops to {out}")


if __name__ == "__main__":
    main()
