#!/usr/bin/python3
"""Draws the title logo from pulen_logo.txt: pulen_logo_clean.png (138 x 55) and
pulen_logo_orig.png (the same, 8 times larger, centred in 1200 x 490).

    /usr/bin/python3 resources/game/logo/make_logo.py [--out FOLDER]
"""
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import assetlib  # noqa: E402

WIDTH, HEIGHT = 138, 55
LARGE, LARGE_SCALE = (1200, 490), 8


def parse(path):
    spec = {"letters": [], "colours": {}, "legend": {}}
    with open(path, encoding="utf-8") as f:
        lines = [l.rstrip("\n") for l in f]
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        key = fields[0]
        if key == "colour":
            spec["colours"][fields[1]] = assetlib.colour(fields[2])
        elif key == "legend":
            spec["legend"][fields[1]] = (0, 0, 0, 0) if fields[2] == "transparent" else assetlib.colour(fields[2])
        elif key in ("cell", "left", "baseline", "outline", "shadow"):
            spec[key] = int(fields[1])
        elif key in ("letter", "pos"):
            rows = []
            while lines[i].strip() != "end":
                rows.append(lines[i].strip())
                i += 1
            i += 1
            if key == "letter":
                spec["letters"].append((fields[1], int(fields[2]), rows))
            else:
                spec["pos"] = (int(fields[1]), int(fields[2]), rows)
    return spec


def letter_mask(spec):
    """Set of filled pixels, with the outer corners of every stroke rounded off."""
    cell, left, base = spec["cell"], spec["left"], spec["baseline"]
    cells = set()
    for (_, cx, rows) in spec["letters"]:
        top = (base + 1) // cell - len(rows)
        for j, row in enumerate(rows):
            for k, ch in enumerate(row):
                if ch == "#":
                    cells.add((cx + k, top + j))
    top_offset = base + 1 - ((base + 1) // cell) * cell
    mask = set()
    for (cx, cy) in cells:
        x0, y0 = left + cx * cell, top_offset + cy * cell
        for dy in range(cell):
            for dx in range(cell):
                mask.add((x0 + dx, y0 + dy))
        # Round a convex corner: cut a 3-pixel triangle where both sides are open.
        for (sx, sy) in [(-1, -1), (1, -1), (-1, 1), (1, 1)]:
            if (cx + sx, cy) not in cells and (cx, cy + sy) not in cells:
                corner_x = x0 if sx < 0 else x0 + cell - 1
                corner_y = y0 if sy < 0 else y0 + cell - 1
                cut = [(corner_x, corner_y), (corner_x - sx, corner_y), (corner_x, corner_y - sy)]
                for p in cut:
                    mask.discard(p)
    return mask


def dilate(mask, radius):
    out = set()
    for (x, y) in mask:
        for dy in range(-radius, radius + 1):
            for dx in range(-radius, radius + 1):
                if dx * dx + dy * dy <= radius * radius + 1:
                    out.add((x + dx, y + dy))
    return out


def draw(spec):
    c = spec["colours"]
    image = Image.new("RGBA", (WIDTH, HEIGHT), (0, 0, 0, 0))
    px = image.load()

    def put(x, y, rgba):
        if 0 <= x < WIDTH and 0 <= y < HEIGHT:
            px[x, y] = rgba

    mask = letter_mask(spec)
    outline = dilate(mask, spec["outline"])
    shadow = {(x, y + spec["shadow"]) for (x, y) in outline}

    # The POS behind the letters.
    pos_x, pos_y, rows = spec["pos"]
    for j, row in enumerate(rows):
        for k, ch in enumerate(row):
            if spec["legend"][ch][3]:
                put(pos_x + k, pos_y + j, spec["legend"][ch])

    for (x, y) in sorted(shadow | outline):
        put(x, y, c["outline"])
    for (x, y) in sorted(mask):
        # Light from the top left: the lower and right two pixels of a stroke are the rim.
        lower_right_open = any((x + d, y) not in mask or (x, y + d) not in mask for d in (1, 2))
        put(x, y, c["rim"] if lower_right_open else c["fill"])
    for (x, y) in sorted(mask):
        # The gleam: a short line two pixels inside every top edge, away from the stroke's ends.
        if (x, y - 2) not in mask and (x, y - 1) in mask and all((x + d, y) in mask for d in (-2, -1, 1, 2, 3)) \
                and (x, y + 2) in mask:
            put(x, y, c["gleam"])
    return image


def main():
    folder = assetlib.output_folder(__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    logo = draw(parse(os.path.join(here, "pulen_logo.txt")))
    assetlib.save_png(logo, folder, "pulen_logo_clean.png")

    large = Image.new("RGBA", LARGE, (0, 0, 0, 0))
    scaled = logo.resize((WIDTH * LARGE_SCALE, HEIGHT * LARGE_SCALE), Image.NEAREST)
    large.paste(scaled, ((LARGE[0] - scaled.size[0]) // 2, (LARGE[1] - scaled.size[1]) // 2))
    assetlib.save_png(large, folder, "pulen_logo_orig.png")


if __name__ == "__main__":
    main()
