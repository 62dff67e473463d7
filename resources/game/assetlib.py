"""Shared helpers for the game's picture generators (Debian's /usr/bin/python3 with python3-pil).

Every generator writes into resources/game/embed/ by default, or into the folder given with --out,
and writes the same bytes on every run: PNG without text chunks or timestamps, JPEG with fixed
quality, subsampling and no optimisation pass.
"""
import argparse
import math
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
EMBED = os.path.join(HERE, "embed")


def output_folder(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", default=EMBED, help="folder to write into (default: resources/game/embed)")
    folder = parser.parse_args().out
    os.makedirs(folder, exist_ok=True)
    return folder


def save_png(image, folder, name):
    image.save(os.path.join(folder, name), format="PNG", optimize=False, compress_level=9)


def save_jpeg(image, folder, name):
    image.save(os.path.join(folder, name), format="JPEG", quality=88, optimize=False,
               progressive=False, subsampling=0 if image.mode == "L" else 2)


def colour(text):
    """'#RRGGBB' or '#AARRGGBB' to an RGBA tuple."""
    text = text.lstrip("#")
    if len(text) == 6:
        return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), 255)
    if len(text) == 8:
        return (int(text[2:4], 16), int(text[4:6], 16), int(text[6:8], 16), int(text[0:2], 16))
    raise ValueError("bad colour " + text)


def read_table(path):
    """Lines of whitespace-separated fields; '#' at the start of a line begins a comment."""
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                rows.append(line.split())
    return rows


def read_grid(path):
    """A picture as a character grid with a palette legend:

        legend <char> <#RRGGBB | #AARRGGBB | transparent>
        grid
        <one line of characters per row>
    """
    legend, rows, in_grid = {}, [], False
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if in_grid:
                if line.strip():
                    rows.append(line.strip())
                continue
            stripped = line.strip()
            if not stripped or stripped.startswith("#"):
                continue
            fields = stripped.split()
            if fields[0] == "legend":
                legend[fields[1]] = (0, 0, 0, 0) if fields[2] == "transparent" else colour(fields[2])
            elif fields[0] == "grid":
                in_grid = True
    width = len(rows[0])
    if any(len(r) != width for r in rows):
        raise ValueError(path + ": rows of different lengths")
    image = Image.new("RGBA", (width, len(rows)))
    image.putdata([legend[ch] for row in rows for ch in row])
    return image, rows, legend


def rounded_rect_points(cx, cy, w, h, radius, tilt_degrees=0.0, steps=12):
    """Outline of a w x h rounded rectangle centred on (cx, cy), rotated by tilt (degrees)."""
    radius = max(0.0, min(radius, w / 2, h / 2))
    corners = [(w / 2 - radius, h / 2 - radius, 0), (-(w / 2 - radius), h / 2 - radius, 90),
               (-(w / 2 - radius), -(h / 2 - radius), 180), (w / 2 - radius, -(h / 2 - radius), 270)]
    points = []
    for (ox, oy, start) in corners:
        for i in range(steps + 1):
            a = math.radians(start + 90.0 * i / steps)
            points.append((ox + radius * math.cos(a), oy + radius * math.sin(a)))
    t = tilt_degrees * 3.1415927 / 180.0
    c, s = math.cos(t), math.sin(t)
    return [(cx + x * c - y * s, cy + x * s + y * c) for (x, y) in points]


def downsample(image, factor):
    """Area-averages a supersampled RGBA picture (premultiplied, so edges do not darken)."""
    w, h = image.size
    small = image.convert("RGBa").resize((w // factor, h // factor), Image.BOX)
    return small.convert("RGBA")
