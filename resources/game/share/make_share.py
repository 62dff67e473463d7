#!/usr/bin/python3
"""Draws the share card's artwork from share_scene.txt: share_color.jpg (colour) and
share_line.jpg (greyscale line art), both 1280 x 816.

    /usr/bin/python3 resources/game/share/make_share.py [--out FOLDER]
"""
import math
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import assetlib  # noqa: E402

WIDTH, HEIGHT = 1280, 816
S = 2  # drawn twice as large, then area-averaged
LINE = (40, 32, 48)  # outline colour
RAINBOW = ["#E7005B", "#F87800", "#F8B800", "#00AB00", "#00B8D8", "#0078F8", "#9878F8"]


class Painter:
    def __init__(self, coloured):
        self.coloured = coloured
        self.image = Image.new("RGB", (WIDTH * S, HEIGHT * S), (255, 255, 255))
        self.d = ImageDraw.Draw(self.image)
        self.width = 4 * S

    def fill(self, text):
        rgb = assetlib.colour(text)[:3]
        if self.coloured:
            return rgb
        # Line art: white fills, but eyes and other dark features keep the outline's colour.
        return LINE if 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2] < 70 else (255, 255, 255)

    def ellipse(self, cx, cy, rx, ry, colour, outline=True):
        self.d.ellipse([(cx - rx) * S, (cy - ry) * S, (cx + rx) * S, (cy + ry) * S], fill=self.fill(colour),
                       outline=LINE if outline else None, width=self.width)

    def polygon(self, points, colour):
        pts = [(x * S, y * S) for (x, y) in points]
        self.d.polygon(pts, fill=self.fill(colour))
        self.d.line(pts + [pts[0]], fill=LINE, width=self.width, joint="curve")

    def rect(self, x, y, w, h, colour, radius=0):
        self.d.rounded_rectangle([x * S, y * S, (x + w) * S, (y + h) * S], radius=radius * S, fill=self.fill(colour),
                                 outline=LINE, width=self.width)


def sky(p, top, bottom):
    if not p.coloured:
        return
    a, b = assetlib.colour(top), assetlib.colour(bottom)
    for y in range(HEIGHT * S):
        t = y / (HEIGHT * S - 1)
        p.d.line([(0, y), (WIDTH * S, y)], fill=tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3)))


def sun(p, cx, cy, r, colour):
    for i in range(8):
        a = i * math.pi / 4
        tip = (cx + math.cos(a) * r * 1.6, cy + math.sin(a) * r * 1.6)
        left = (cx + math.cos(a - 0.18) * r * 1.15, cy + math.sin(a - 0.18) * r * 1.15)
        right = (cx + math.cos(a + 0.18) * r * 1.15, cy + math.sin(a + 0.18) * r * 1.15)
        p.polygon([left, tip, right], colour)
    p.ellipse(cx, cy, r, r, colour)


def rainbow(p, cx, cy, radius, band):
    for i, c in enumerate(RAINBOW):
        r = radius - i * band
        p.ellipse(cx, cy, r, r, c)
    r = radius - len(RAINBOW) * band
    if p.coloured:
        # The sky shows through the middle of the arc again.
        p.d.ellipse([(cx - r) * S, (cy - r) * S, (cx + r) * S, (cy + r) * S], fill=None, outline=LINE, width=p.width)
        inner = Image.new("L", p.image.size, 0)
        ImageDraw.Draw(inner).ellipse([(cx - r) * S + p.width, (cy - r) * S + p.width, (cx + r) * S - p.width,
                                       (cy + r) * S - p.width], fill=255)
        p.image.paste(p.sky_image, (0, 0), inner)
    else:
        p.ellipse(cx, cy, r, r, "#FFFFFF")


def cloud(p, cx, cy, size, colour):
    puffs = [(-0.9, 0.15, 0.55), (-0.35, -0.2, 0.7), (0.3, -0.25, 0.75), (0.85, 0.1, 0.55), (0.0, 0.2, 0.6)]
    for (dx, dy, r) in puffs:
        p.ellipse(cx + dx * size, cy + dy * size, r * size, r * size, colour)
    # One more pass without outlines merges the puffs into a single cloud.
    for (dx, dy, r) in puffs:
        p.ellipse(cx + dx * size, cy + dy * size, r * size - 4, r * size - 4, colour, outline=False)


def house(p, x, y, w, h, wall, roof, door):
    p.rect(x, y, w, h, wall)
    p.polygon([(x - 14, y + 4), (x + w / 2, y - h * 0.7), (x + w + 14, y + 4)], roof)
    p.rect(x + w * 0.4, y + h * 0.45, w * 0.22, h * 0.55, door, radius=8)
    p.rect(x + w * 0.12, y + h * 0.25, w * 0.18, h * 0.22, "#A8D8F8", radius=4)
    p.rect(x + w * 0.7, y + h * 0.25, w * 0.18, h * 0.22, "#A8D8F8", radius=4)


def tower(p, x, y, w, h, wall, roof, flag):
    p.polygon([(x + w / 2, y - h * 0.42), (x + w / 2, y - h * 0.58), (x + w / 2 + 36, y - h * 0.52)], flag)
    p.rect(x, y, w, h, wall)
    p.polygon([(x - 12, y + 2), (x + w / 2, y - h * 0.42), (x + w + 12, y + 2)], roof)
    p.rect(x + w * 0.3, y + h * 0.2, w * 0.4, h * 0.16, "#201828", radius=12)


def tree(p, x, y, size, leaves, trunk):
    p.rect(x - size * 0.12, y - size * 0.9, size * 0.24, size * 0.9, trunk, radius=4)
    p.ellipse(x, y - size * 1.2, size * 0.62, size * 0.55, leaves)
    p.ellipse(x - size * 0.18, y - size * 1.35, size * 0.12, size * 0.1, "#F8F8F0", outline=False)


def flower(p, x, y, size, petals):
    for i in range(5):
        a = i * 2 * math.pi / 5 - math.pi / 2
        p.ellipse(x + math.cos(a) * size * 0.8, y + math.sin(a) * size * 0.8, size * 0.55, size * 0.55, petals)
    p.ellipse(x, y, size * 0.5, size * 0.5, "#F8C800")


def pos(p, x, y, size, body, rim, air=False):
    lift = size * 0.35 if air else 0
    w, h = size / 2, size * 0.42
    cy = y - h - lift
    if air:
        p.ellipse(x, y, w * 0.8, size * 0.08, "#68A848", outline=False)
    else:
        for fx in (-0.45, 0.45):
            p.ellipse(x + fx * w, y - size * 0.04, size * 0.14, size * 0.08, rim)
    p.ellipse(x, cy, w, h, rim)
    p.ellipse(x - size * 0.05, cy - size * 0.05, w * 0.86, h * 0.8, body, outline=False)
    p.ellipse(x - w * 0.45, cy - h * 0.45, size * 0.1, size * 0.07, "#FFFFFF", outline=False)
    for ex in (-0.3, 0.3):
        p.ellipse(x + ex * w, cy - h * 0.05, size * 0.055, size * 0.09, "#201828", outline=False)
    p.ellipse(x - w * 0.62, cy + h * 0.3, size * 0.08, size * 0.05, "#F890B0", outline=False)
    p.ellipse(x + w * 0.62, cy + h * 0.3, size * 0.08, size * 0.05, "#F890B0", outline=False)


def giant(p, x, y, size, body, shade, eye):
    w, h = size * 0.62, size * 0.8
    cy = y - h
    p.ellipse(x, y + 6, w * 1.05, size * 0.08, "#68A848", outline=False)
    p.ellipse(x, cy, w, h, shade)
    p.ellipse(x - size * 0.06, cy - size * 0.06, w * 0.9, h * 0.9, body, outline=False)
    p.ellipse(x - w * 0.5, cy - h * 0.45, size * 0.12, size * 0.2, "#E0FFF8", outline=False)
    for ex in (-0.28, 0.28):
        p.ellipse(x + ex * w, cy + h * 0.22, size * 0.045, size * 0.09, eye, outline=False)
    p.ellipse(x - w * 0.55, cy + h * 0.42, size * 0.08, size * 0.05, "#F890B0", outline=False)
    p.ellipse(x + w * 0.55, cy + h * 0.42, size * 0.08, size * 0.05, "#F890B0", outline=False)
    p.d.arc([(x - size * 0.1) * S, (cy + h * 0.3) * S, (x + size * 0.1) * S, (cy + h * 0.5) * S], 20, 160,
            fill=LINE, width=p.width)
    p.polygon([(x, cy - h + 4), (x - 6, cy - h - 40), (x + 30, cy - h - 52), (x + 10, cy - h - 30)], "#58D854")


def bunting(p, x1, y1, x2, y2, sag):
    n = 9
    points = []
    for i in range(n + 1):
        t = i / n
        points.append((x1 + (x2 - x1) * t, y1 + (y2 - y1) * t + sag * 4 * t * (1 - t)))
    p.d.line([(px * S, py * S) for (px, py) in points], fill=LINE, width=p.width // 2)
    for i in range(n):
        (ax, ay), (bx, by) = points[i], points[i + 1]
        p.polygon([(ax + 2, ay), (bx - 2, by), ((ax + bx) / 2, (ay + by) / 2 + 26)], RAINBOW[i % 7])


def paint(rows, coloured):
    p = Painter(coloured)
    for f in rows:
        kind, args = f[0], f[1:]
        num = lambda k: float(args[k])  # noqa: E731
        if kind == "sky":
            sky(p, args[0], args[1])
            p.sky_image = p.image.copy()
        elif kind == "sun":
            sun(p, num(0), num(1), num(2), args[3])
        elif kind == "rainbow":
            rainbow(p, num(0), num(1), num(2), num(3))
        elif kind == "cloud":
            cloud(p, num(0), num(1), num(2), args[3])
        elif kind == "hill":
            p.ellipse(num(0), num(1), num(2), num(3), args[4])
        elif kind == "ground":
            p.rect(-10, num(0), WIDTH + 20, HEIGHT, args[1])
        elif kind == "path":
            coords = [float(v) for v in args[1:]]
            p.polygon(list(zip(coords[0::2], coords[1::2])), args[0])
        elif kind == "house":
            house(p, num(0), num(1), num(2), num(3), args[4], args[5], args[6])
        elif kind == "tower":
            tower(p, num(0), num(1), num(2), num(3), args[4], args[5], args[6])
        elif kind == "tree":
            tree(p, num(0), num(1), num(2), args[3], args[4])
        elif kind == "flower":
            flower(p, num(0), num(1), num(2), args[3])
        elif kind == "pos":
            pos(p, num(0), num(1), num(2), args[3], args[4], len(args) > 5 and args[5] == "air")
        elif kind == "giant":
            giant(p, num(0), num(1), num(2), args[3], args[4], args[5])
        elif kind == "bunting":
            bunting(p, num(0), num(1), num(2), num(3), num(4))
        else:
            raise ValueError("unknown shape " + kind)
    small = p.image.resize((WIDTH, HEIGHT), Image.BOX)
    return small if coloured else small.convert("L")


def main():
    folder = assetlib.output_folder(__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    rows = assetlib.read_table(os.path.join(here, "share_scene.txt"))
    assetlib.save_jpeg(paint(rows, True), folder, "share_color.jpg")
    assetlib.save_jpeg(paint(rows, False), folder, "share_line.jpg")


if __name__ == "__main__":
    main()
