#!/usr/bin/env python3
"""Paints the level backdrops (Backdrop_<Theme>_<N>.png, five of each theme): a sky gradient over
a row of soft hills. The five of a theme have hills of their own and a sky that moves on through the
day, so neighbouring levels never share a picture.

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


VARIANTS = 5
# Where the day has got to in a theme's later levels: the sky and hills lean towards this light.
EVENING = (250, 150, 110)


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


def variant(colours, v):
    lean = 0.3 * v / (VARIANTS - 1)
    top, horizon, near, far = colours
    return (mix(top, EVENING, lean), mix(horizon, EVENING, lean), mix(near, EVENING, lean / 3), mix(far, EVENING, lean / 2))


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "textures"
    out.mkdir(parents=True, exist_ok=True)
    for n, (theme, colours) in enumerate(THEMES.items()):
        for v in range(VARIANTS):
            picture = backdrop(theme, variant(colours, v), 500 + n * VARIANTS + v)
            (out / f"Backdrop_{theme}_{v + 1}.png").write_bytes(picture)
    print(f"wrote {len(THEMES) * VARIANTS} backdrops to {out}")


if __name__ == "__main__":
    main()
