#!/usr/bin/env python3
"""Draws the HUD pictures (Icon_*.png, UiTextIcons, UiGlow, UiParticle, UiStar) from signed-distance shapes.

Every icon is laid out on a 128 x 128 design grid (y down) and painted as flat layers: a darker outline,
the fill, a lower shade and a small highlight. Edges are anti-aliased from the distance to the shape, so
nothing random is involved and every run writes the same bytes. Plain Python: zlib for the PNG stream,
no imaging library.
"""
import math
import sys
from pathlib import Path

from pngfile import png_bytes

GRID = 128  # design units per icon side
OUTLINE = 5.0  # outline width in design units: 2.5 px when the icon is shown at 64 px
SHADE = 7.0  # how far the lower shade reaches up into a shape
WHITE = (255, 255, 255)


def clamp01(t):
    return 0.0 if t < 0.0 else 1.0 if t > 1.0 else t


def smoothstep(edge0, edge1, x):
    t = clamp01((x - edge0) / (edge1 - edge0))
    return t * t * (3 - 2 * t)


def darker(colour, amount):
    return tuple(c * amount for c in colour)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# Shapes: f(x, y) -> signed distance in design units, negative inside.

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    # Not exact, but close enough along the edge for highlights and eyes.
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def rbox(cx, cy, hw, hh, r=0.0):
    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def capsule(ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    ee = ex * ex + ey * ey

    def f(x, y):
        wx, wy = x - ax, y - ay
        t = clamp01((wx * ex + wy * ey) / ee) if ee else 0.0
        return math.hypot(wx - ex * t, wy - ey * t) - r
    return f


def polygon(points):
    n = len(points)

    def f(x, y):
        d = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vix, viy = points[i]
            vjx, vjy = points[j]
            ex, ey = vjx - vix, vjy - viy
            wx, wy = x - vix, y - viy
            t = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1, c2, c3 = y >= viy, y < vjy, ex * wy > ey * wx
            if (c1 and c2 and c3) or not (c1 or c2 or c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def arc(cx, cy, r, start, end, w):
    """A stroke of half-width w along a circle from start to end degrees (clockwise on screen, 0 = right)."""
    a0 = math.radians(start)
    span = math.radians(end - start)
    ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (a0, a0 + span)]

    def f(x, y):
        t = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if t <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - w
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - w
    return f


def star_points(cx, cy, outer, inner, count, turn=-90.0):
    points = []
    for k in range(count * 2):
        a = math.radians(turn + k * 180.0 / count)
        rad = outer if k % 2 == 0 else inner
        points.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return points


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def inter(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def smooth_union(a, b, k):
    def f(x, y):
        da, db = a(x, y), b(x, y)
        h = clamp01(0.5 + 0.5 * (db - da) / k)
        return db + (da - db) * h - k * h * (1 - h)
    return f


def grow(shape, w):
    return lambda x, y: shape(x, y) - w


def shell(shape, w):
    return lambda x, y: abs(shape(x, y)) - w


def move(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def turn(shape, degrees, cx=GRID / 2, cy=GRID / 2):
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))

    def f(x, y):
        px, py = x - cx, y - cy
        return shape(cx + px * c + py * s, cy - px * s + py * c)
    return f


def under(y0):
    # Everything lower on screen than the line y = y0.
    return lambda x, y: y0 - y


def over(y0):
    return lambda x, y: y - y0


class Picture:
    """Premultiplied RGBA accumulator; layers are painted over each other back to front."""

    def __init__(self, width=GRID, height=GRID, scale=1.0):
        self.width, self.height, self.scale = width, height, scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def paint(self, shape, colour, alpha=1.0):
        s = self.scale
        paint_fn = colour if callable(colour) else None
        for j in range(self.height):
            y = (j + 0.5) / s
            base = j * self.width
            for i in range(self.width):
                x = (i + 0.5) / s
                cover = 0.5 - shape(x, y) * s
                if cover <= 0.0:
                    continue
                a = (1.0 if cover >= 1.0 else cover) * alpha
                r, g, b = paint_fn(x, y) if paint_fn else colour
                p = self.px[base + i]
                k = 1.0 - a
                p[0] = p[0] * k + r * a
                p[1] = p[1] * k + g * a
                p[2] = p[2] * k + b * a
                p[3] = p[3] * k + a

    def solid(self, shape, fill, edge=None, shade=True, outline=OUTLINE):
        """Outline, flat fill and a lower shade: the look every icon shares."""
        self.paint(grow(shape, outline), edge if edge is not None else darker(fill, 0.5))
        self.paint(shape, fill)
        if shade:
            self.paint(cut(shape, move(shape, 0, -SHADE)), darker(fill, 0.84))

    def shine(self, shape, alpha=0.75):
        self.paint(shape, WHITE, alpha)

    def rows(self, grey=False):
        out = []
        for j in range(self.height):
            row = bytearray()
            for p in self.px[j * self.width:(j + 1) * self.width]:
                a = p[3]
                if a <= 0.0:
                    row += b"\x00\x00\x00\x00"
                    continue
                r, g, b = p[0] / a, p[1] / a, p[2] / a
                if grey:
                    # Shown when the upgrade cannot be bought: no colour and a step darker.
                    r = g = b = (0.3 * r + 0.59 * g + 0.11 * b) * 0.62 + 18
                row += bytes(int(round(min(max(c, 0.0), 255.0))) for c in (r, g, b))
                row.append(int(round(a * 255)))
            out.append(row)
        return out

    def png(self, grey=False):
        return png_bytes(self.rows(grey), self.width, self.height)


# Small shape kit shared by several icons.

def blob(cx, cy, r):
    """A soft jelly: round top, wider flattened bottom."""
    return smooth_union(circle(cx, cy - r * 0.12, r * 0.9), rbox(cx, cy + r * 0.38, r * 1.0, r * 0.5, r * 0.45), r * 0.35)


def draw_blob(pic, cx, cy, r, fill, look=0.0):
    body = blob(cx, cy, r)
    pic.solid(body, fill)
    pic.shine(ellipse(cx - r * 0.42, cy - r * 0.5, r * 0.2, r * 0.13), 0.7)
    ex = cx + look * r * 0.15
    for side in (-1, 1):
        x = ex + side * r * 0.3
        pic.paint(ellipse(x, cy - r * 0.05, r * 0.14, r * 0.19), (40, 30, 50))
        pic.paint(circle(x - r * 0.04, cy - r * 0.12, r * 0.05), WHITE)


def glyph_cross(cx, cy, s, w):
    return union(capsule(cx - s, cy - s, cx + s, cy + s, w), capsule(cx - s, cy + s, cx + s, cy - s, w))


def glyph_two(cx, cy, h, w):
    r = h * 0.27
    oy = cy - h * 0.5 + r + w * 0.3
    end = 35.0
    ex, ey = cx + r * math.cos(math.radians(end)), oy + r * math.sin(math.radians(end))
    bottom = cy + h * 0.5 - w
    return union(arc(cx, oy, r, 180, 360 + end, w),
                 capsule(ex, ey, cx - r, bottom, w),
                 capsule(cx - r, bottom, cx + r + w * 0.3, bottom, w))


def x2_mark(pic, cx, cy, h, fill=WHITE, edge=(40, 40, 70)):
    w = h * 0.13
    mark = union(glyph_cross(cx - h * 0.38, cy + h * 0.12, h * 0.2, w), glyph_two(cx + h * 0.32, cy, h, w))
    pic.solid(mark, fill, edge, shade=False, outline=h * 0.14)


def badge(pic, fill, edge=None):
    disc = circle(64, 64, 56)
    pic.solid(disc, fill, edge)
    pic.shine(arc(64, 64, 45, 200, 245, 4.0), 0.55)


# The pictures.

def money(pic):
    # A second note behind the first says "cash" more than a lone rectangle does.
    back = turn(rbox(64, 60, 48, 28, 8), -16)
    pic.solid(back, (70, 160, 80), (25, 80, 40), shade=False)
    note = turn(rbox(64, 68, 52, 31, 8), -6)
    pic.solid(note, (110, 205, 100), (25, 90, 45))
    pic.paint(turn(shell(rbox(64, 68, 42, 21, 5), 2.0), -6), (60, 150, 70))
    for sx in (-1, 1):
        for sy in (-1, 1):
            pic.paint(turn(circle(64 + sx * 32, 68 + sy * 12, 4.5), -6), (60, 150, 70))
    pic.paint(turn(circle(64, 68, 19), -6), (170, 235, 150))
    dollar = union(arc(64, 61, 7.0, 90, 330, 3.4), arc(64, 75, 7.0, 270, 510, 3.4), capsule(64, 48, 64, 88, 2.4))
    pic.paint(turn(dollar, -6), (30, 100, 50))
    pic.shine(turn(capsule(24, 46, 48, 46, 2.5), -6), 0.6)


def gold(pic):
    pic.solid(circle(64, 64, 56), (255, 196, 40), (160, 80, 10))
    pic.paint(shell(circle(64, 64, 41), 3.2), (215, 135, 20))
    pic.paint(grow(polygon(star_points(64, 65, 22, 10, 5)), 1.5), (225, 150, 25))
    pic.paint(grow(polygon(star_points(64, 63, 22, 10, 5)), 1.5), (255, 220, 90))
    pic.shine(arc(64, 64, 48, 195, 250, 4.2), 0.75)
    pic.shine(circle(86, 30, 3.2), 0.6)


def skip_ads(pic):
    body = cut(rbox(64, 64, 56, 36, 9), union(circle(8, 64, 12), circle(120, 64, 12)))
    ticket = turn(body, -14)
    pic.solid(ticket, (160, 90, 230), (70, 30, 120))
    for k in range(5):
        pic.paint(turn(rbox(38, 40 + k * 12, 2.0, 3.5, 1.5), -14), (110, 55, 180))
    skip = union(polygon([(56, 50), (56, 78), (72, 64)]), polygon([(72, 50), (72, 78), (88, 64)]), rbox(91, 64, 2.5, 14))
    pic.paint(turn(grow(skip, 2.0), -14), WHITE)
    pic.shine(turn(capsule(22, 38, 30, 38, 2.5), -14), 0.6)


def ad(pic):
    screen = rbox(64, 60, 54, 40, 13)
    pic.paint(grow(rbox(64, 108, 18, 4, 3), OUTLINE), (60, 70, 95))
    pic.paint(rbox(64, 108, 18, 4, 3), (190, 200, 215))
    pic.solid(screen, (250, 252, 255), (60, 70, 95))
    play = grow(polygon([(52, 38), (52, 82), (88, 60)]), 3.5)
    pic.solid(play, (255, 140, 30), (190, 70, 10), outline=3.0)
    pic.shine(capsule(22, 34, 22, 46, 2.5), 0.9)


def lock(pic):
    shackle = union(arc(64, 50, 25, 180, 360, 7.5), capsule(39, 50, 39, 70, 7.5), capsule(89, 50, 89, 70, 7.5))
    pic.solid(shackle, (205, 212, 225), (60, 66, 82))
    body = rbox(64, 88, 44, 32, 10)
    pic.solid(body, (150, 162, 182), (55, 60, 78))
    pic.paint(union(circle(64, 82, 8), polygon([(60, 84), (68, 84), (71, 102), (57, 102)])), (50, 55, 70))
    pic.shine(capsule(30, 66, 30, 80, 3.0), 0.6)
    pic.shine(arc(64, 50, 25, 200, 240, 2.5), 0.6)


def saw_points(cx, cy, outer, inner, teeth):
    points = []
    step = 2 * math.pi / teeth
    for k in range(teeth):
        a = k * step
        points.append((cx + inner * math.cos(a), cy + inner * math.sin(a)))
        points.append((cx + outer * math.cos(a + step * 0.78), cy + outer * math.sin(a + step * 0.78)))
    return points


def trap(pic):
    blade = grow(polygon(saw_points(64, 64, 55, 43, 14)), 1.5)
    pic.solid(blade, (205, 212, 224), (55, 62, 78))
    pic.paint(shell(circle(64, 64, 31), 2.0), (150, 158, 175))
    for k in range(3):
        a = math.radians(k * 120 - 30)
        pic.paint(circle(64 + 22 * math.cos(a), 64 + 22 * math.sin(a), 4.5), (120, 128, 145))
    pic.solid(circle(64, 64, 13), (230, 90, 60), (110, 30, 20), outline=3.5)
    pic.paint(circle(64, 64, 4.5), (90, 25, 15))
    pic.shine(arc(64, 64, 38, 200, 250, 3.0), 0.7)


def speed(pic):
    bolt = grow(polygon([(72, 8), (30, 70), (58, 70), (44, 120), (98, 52), (69, 52), (92, 8)]), 2.5)
    pic.solid(bolt, (255, 220, 50), (200, 90, 10))
    pic.paint(cut(bolt, move(bolt, 5, 0)), (255, 175, 30))
    pic.shine(capsule(70, 20, 56, 42, 2.5), 0.75)


def enemies(pic):
    draw_blob(pic, 42, 56, 30, (70, 205, 195), look=0.6)
    draw_blob(pic, 78, 82, 36, (255, 120, 170), look=-0.5)


def income(pic):
    coin = (255, 200, 50)
    for k, (cx, cy) in enumerate([(46, 104), (50, 86), (44, 68)]):
        c = rbox(cx, cy, 32, 10, 10)
        pic.solid(c, coin, (150, 80, 10), shade=False)
        pic.paint(cut(c, move(c, 0, -6)), (230, 150, 25))
    top = ellipse(44, 48, 32, 14)
    pic.solid(top, coin, (150, 80, 10), shade=False)
    pic.paint(shell(ellipse(44, 48, 22, 8.5), 2.2), (220, 145, 25))
    pic.shine(capsule(26, 44, 34, 41, 2.0), 0.7)
    arrow = grow(polygon([(99, 12), (120, 40), (108, 40), (108, 112), (90, 112), (90, 40), (78, 40)]), 2.0)
    pic.solid(arrow, (90, 210, 80), (25, 100, 35))
    pic.shine(capsule(95, 44, 95, 62, 2.0), 0.6)


def damage(pic):
    boom = grow(polygon(star_points(64, 64, 55, 34, 9, turn=-80)), 2.0)
    pic.solid(boom, (240, 80, 40), (130, 25, 15), shade=False)
    pic.paint(grow(polygon(star_points(64, 64, 37, 22, 9, turn=-60)), 1.5), (255, 170, 40))
    blade = polygon([(64, 6), (73, 20), (73, 82), (55, 82), (55, 20)])
    guard = rbox(64, 86, 23, 5.5, 4)
    grip = rbox(64, 102, 5.5, 11, 2)
    pommel = circle(64, 118, 7)
    sword = union(blade, guard, grip, pommel)
    pic.paint(turn(grow(sword, OUTLINE), -45), (45, 40, 55))
    pic.paint(turn(blade, -45), (225, 232, 242))
    pic.paint(turn(polygon([(64, 6), (73, 20), (73, 82), (64, 82)]), -45), (175, 185, 205))
    pic.paint(turn(union(guard, pommel), -45), (255, 200, 50))
    pic.paint(turn(grip, -45), (140, 70, 40))
    pic.shine(turn(capsule(60, 24, 60, 70, 1.8), -45), 0.8)


def click_power(pic):
    cx, cy = 48, 40
    pic.paint(shell(circle(cx, cy, 34), 3.5), (80, 190, 255), 0.5)
    pic.paint(shell(circle(cx, cy, 22), 4.0), (80, 190, 255), 0.85)
    pic.solid(circle(cx, cy, 10), (120, 210, 255), (30, 90, 170), shade=False, outline=3.5)
    # A glove pointing at the tap: finger, folded fingers, palm and thumb.
    finger = capsule(cx + 2, cy + 15, cx + 2, cy + 42, 8.5)
    folded = union(*(capsule(cx + 17 + k * 12, cy + 40, cx + 17 + k * 12, cy + 48, 6.5) for k in range(3)))
    palm = rbox(cx + 18, cy + 57, 21, 16, 11)
    thumb = capsule(cx - 5, cy + 54, cx + 8, cy + 64, 7)
    hand = turn(union(finger, folded, palm, thumb), 16, cx, cy)
    pic.solid(hand, WHITE, (50, 60, 90))
    for k in range(2):
        x = cx + 23 + k * 12
        pic.paint(turn(capsule(x, cy + 43, x, cy + 51, 1.3), 16, cx, cy), (120, 130, 160))


def luck(pic):
    leaves = []
    for k in range(4):
        a = math.radians(k * 90 - 90)
        dx, dy = math.cos(a), math.sin(a)
        nx, ny = -dy, dx
        lobes = [circle(60 + dx * 30 + nx * s * 11, 56 + dy * 30 + ny * s * 11, 15) for s in (-1, 1)]
        tip = polygon([(60 + dx * 4, 56 + dy * 4), (60 + dx * 34 + nx * 24, 56 + dy * 34 + ny * 24),
                       (60 + dx * 34 - nx * 24, 56 + dy * 34 - ny * 24)])
        leaves.append(smooth_union(union(*lobes), inter(tip, circle(60 + dx * 26, 56 + dy * 26, 24)), 3.0))
    stem = arc(96, 74, 36, 90, 180, 4.5)
    clover = union(*leaves, stem)
    pic.solid(clover, (90, 205, 80), (25, 100, 40))
    for k in range(4):
        a = math.radians(k * 90 - 90)
        pic.paint(capsule(60 + math.cos(a) * 8, 56 + math.sin(a) * 8, 60 + math.cos(a) * 30, 56 + math.sin(a) * 30, 1.6), (45, 150, 55))
    pic.shine(ellipse(52, 14, 5, 3), 0.7)


def double_blobs(pic):
    badge(pic, (90, 150, 245), (30, 55, 130))
    draw_blob(pic, 46, 56, 21, (120, 225, 170), look=0.4)
    draw_blob(pic, 76, 60, 22, (255, 125, 175), look=-0.4)
    x2_mark(pic, 84, 98, 24, (255, 230, 70), (120, 60, 10))


def gate_x2(pic):
    badge(pic, (50, 200, 225), (15, 90, 120))
    outer = union(rbox(64, 79, 36, 21), circle(64, 58, 36))
    opening = union(rbox(64, 79, 21, 21), circle(64, 58, 21))
    pic.paint(inter(opening, circle(64, 64, 56)), (170, 245, 255))
    gate = inter(cut(outer, opening), over(100))
    pic.solid(gate, (245, 250, 255), (20, 80, 110))
    x2_mark(pic, 64, 78, 20, (255, 200, 50), (130, 60, 10))


def upgrades(pic):
    pic.solid(circle(64, 64, 56), (255, 196, 40), (160, 80, 10))
    pic.shine(arc(64, 64, 46, 200, 245, 4.0), 0.6)
    arrow = grow(polygon([(64, 22), (98, 58), (77, 58), (77, 100), (51, 100), (51, 58), (30, 58)]), 3.0)
    pic.paint(move(arrow, 0, 4), (200, 120, 15))
    pic.solid(arrow, WHITE, (150, 75, 10), shade=False, outline=3.5)
    pic.paint(cut(arrow, move(arrow, 0, -5)), (235, 225, 210))


def close(pic):
    pic.solid(circle(64, 64, 56), (235, 70, 65), (120, 20, 25))
    pic.shine(arc(64, 64, 46, 200, 245, 4.0), 0.55)
    cross = glyph_cross(64, 64, 20, 8.5)
    pic.paint(move(cross, 0, 4), (170, 35, 40))
    pic.solid(cross, WHITE, (120, 20, 25), shade=False, outline=3.0)


def trophy(pic):
    gold_fill, gold_edge = (255, 200, 45), (150, 75, 10)
    handles = union(arc(25, 38, 13, 90, 270, 3.8), arc(103, 38, 13, -90, 90, 3.8))
    pic.solid(handles, gold_fill, gold_edge, shade=False, outline=3.8)
    plinth = rbox(64, 106, 34, 11, 4)
    pic.solid(plinth, (150, 85, 50), gold_edge)
    pic.paint(rbox(64, 104, 16, 4.5, 2), (255, 210, 90))
    bowl = union(inter(circle(64, 20, 37), under(20)), rbox(64, 20, 39, 6, 3))
    stem = grow(polygon([(58, 56), (70, 56), (74, 84), (54, 84)]), 1.0)
    cup = union(bowl, stem, rbox(64, 88, 22, 5, 3))
    pic.solid(cup, gold_fill, gold_edge)
    pic.paint(grow(polygon(star_points(64, 37, 14, 6, 5)), 1.0), (230, 150, 25))
    pic.shine(capsule(38, 30, 44, 46, 3.0), 0.7)


def settings(pic):
    teeth = []
    for k in range(8):
        a = math.radians(k * 45)
        teeth.append(turn(rbox(64, 64 - 46, 10, 12, 3), k * 45))
    wheel = union(circle(64, 64, 40), *teeth)
    ring = cut(wheel, circle(64, 64, 17))
    pic.solid(ring, (225, 230, 240), (60, 66, 85))
    pic.paint(shell(circle(64, 64, 28), 2.0), (175, 182, 200))
    pic.shine(arc(64, 64, 34, 200, 245, 3.0), 0.7)


def speaker(pic):
    body = union(rbox(34, 64, 14, 16, 4), polygon([(40, 50), (70, 24), (70, 104), (40, 78)]))
    pic.solid(grow(body, 2.0), (90, 170, 245), (25, 60, 130))
    for k, r in enumerate((18, 32)):
        pic.solid(arc(74, 64, r, -50, 50, 4.5), (90, 170, 245), (25, 60, 130), shade=False, outline=3.5)
    pic.shine(capsule(28, 54, 28, 60, 2.0), 0.7)


def music(pic):
    heads = union(ellipse(38, 96, 16, 12), ellipse(90, 86, 16, 12))
    stems = union(rbox(51, 60, 4.5, 36), rbox(103, 50, 4.5, 36))
    beam = polygon([(47, 24), (107, 14), (107, 32), (47, 42)])
    note = union(heads, stems, beam)
    pic.solid(note, (255, 150, 80), (140, 55, 20))
    pic.shine(ellipse(33, 92, 5, 3), 0.7)


def vibration(pic):
    phone = rbox(64, 64, 24, 42, 8)
    pic.solid(phone, (110, 120, 140), (40, 45, 60))
    pic.paint(rbox(64, 60, 17, 30, 3), (170, 230, 255))
    pic.paint(circle(64, 98, 3.5), (60, 66, 85))
    for side in (-1, 1):
        for k, dx in enumerate((36, 48)):
            x = 64 + side * dx
            pic.solid(capsule(x, 48 + k * 4, x, 80 - k * 4, 3.0), (255, 190, 60), (150, 80, 10), shade=False, outline=3.0)
    pic.shine(capsule(50, 36, 50, 46, 2.0), 0.6)


def hand(pic):
    # A pointing hand, fingertip at the top left corner: its hot spot is where it points.
    finger = capsule(26, 18, 44, 60, 10)
    folded = union(*(capsule(50 + k * 13, 58 + k * 2, 56 + k * 13, 74 + k * 2, 8.5) for k in range(3)))
    palm = turn(rbox(70, 86, 27, 24, 14), 22, 70, 86)
    thumb = capsule(36, 70, 54, 92, 8.5)
    cuff = turn(rbox(92, 112, 22, 10, 4), 22, 92, 112)
    pic.solid(cuff, (90, 170, 245), (25, 60, 130), shade=False)
    glove = union(finger, folded, palm, thumb)
    pic.solid(glove, WHITE, (50, 60, 90))
    for k in range(2):
        x = 57 + k * 13
        pic.paint(capsule(x, 62 + k * 2, x + 3, 72 + k * 2, 1.3), (150, 160, 185))
    pic.shine(capsule(22, 22, 28, 36, 2.5), 0.8)


def glow():
    pic = Picture(256, 64)
    for j in range(64):
        v = abs((j + 0.5) / 32.0 - 1.0)
        vertical = (1.0 - smoothstep(0.0, 1.0, v)) ** 1.5
        for i in range(256):
            u = (i + 0.5) / 256.0
            ends = smoothstep(0.0, 0.3, u) * smoothstep(0.0, 0.3, 1.0 - u)
            a = vertical * ends
            pic.px[j * 256 + i] = [255.0 * a, 255.0 * a, 255.0 * a, a]
    return pic


def particle():
    pic = Picture(32, 32)
    for j in range(32):
        for i in range(32):
            r = math.hypot(i + 0.5 - 16, j + 0.5 - 16) / 15.5
            a = max(0.0, 1.0 - r * r) ** 2
            pic.px[j * 32 + i] = [255.0 * a, 255.0 * a, 255.0 * a, a]
    return pic


def star():
    pic = Picture(64, 64, scale=0.5)
    pic.paint(grow(polygon(star_points(64, 68, 58, 24, 5)), 3.0), WHITE)
    return pic


ICONS = {
    "Icon_Money": money,
    "Icon_Gold": gold,
    "Icon_SkipAds": skip_ads,
    "Icon_Ad": ad,
    "Icon_Lock": lock,
    "Icon_Trap": trap,
    "Icon_Speed": speed,
    "Icon_Enemies": enemies,
    "Icon_Income": income,
    "Icon_Damage": damage,
    "Icon_ClickPower": click_power,
    "Icon_Luck": luck,
    "Icon_DoubleBlobs": double_blobs,
    "Icon_GateX2": gate_x2,
    "Icon_Upgrades": upgrades,
    "Icon_Close": close,
    "Icon_Trophy": trophy,
    "Icon_Settings": settings,
    "Icon_Sound": speaker,
    "Icon_Music": music,
    "Icon_Vibration": vibration,
    "Icon_Hand": hand,
}
GREYED = ("Icon_Trap", "Icon_Speed", "Icon_Enemies")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "textures"
    out.mkdir(parents=True, exist_ok=True)
    drawn = {}
    for name, draw in ICONS.items():
        pic = Picture()
        draw(pic)
        drawn[name] = pic
        (out / f"{name}.png").write_bytes(pic.png())
        if name in GREYED:
            (out / f"{name}_Off.png").write_bytes(pic.png(grey=True))

    # The inline pictures of rich texts: <sprite=0> is money, <sprite=1> is gold.
    sheet = Picture(256, 128)
    for cell, name in enumerate(("Icon_Money", "Icon_Gold")):
        for j in range(GRID):
            row = drawn[name].px[j * GRID:(j + 1) * GRID]
            sheet.px[j * 256 + cell * GRID:j * 256 + (cell + 1) * GRID] = [list(p) for p in row]
    (out / "UiTextIcons.png").write_bytes(sheet.png())

    (out / "UiGlow.png").write_bytes(glow().png())
    (out / "UiParticle.png").write_bytes(particle().png())
    (out / "UiStar.png").write_bytes(star().png())
    print(f"wrote {len(ICONS) + len(GREYED) + 4} pictures to {out}")


if __name__ == "__main__":
    main()
