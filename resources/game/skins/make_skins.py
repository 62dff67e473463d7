#!/usr/bin/python3
"""Draws the seven device skins (skin1.png .. skin7.png) from skins.txt.

    /usr/bin/python3 resources/game/skins/make_skins.py [--out FOLDER]

Each picture is drawn four times larger and area-averaged down, so the device's edge is smooth and
everything outside it is fully transparent (the shell window lets clicks through there).
"""
import os
import sys

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import assetlib  # noqa: E402

S = 4  # supersampling factor


def parse(path):
    skins, current = [], None
    for f in assetlib.read_table(path):
        kind = f[0]
        if kind == "skin":
            current = {"file": f[1], "size": (int(f[2]), int(f[3])), "items": []}
            skins.append(current)
        else:
            current["items"].append(f)
    return skins


def scaled(values):
    return [float(v) * S for v in values]


def darker(rgba, amount):
    return tuple(max(0, int(c * (1 - amount))) for c in rgba[:3]) + (rgba[3],)


def lighter(rgba, amount):
    return tuple(min(255, int(c + (255 - c) * amount)) for c in rgba[:3]) + (rgba[3],)


def button_outline(f):
    """Polygon (supersampled) of a button line, and its press direction."""
    kind = f[1]
    if kind == "ellipse":
        cx, cy, rx, ry = scaled(f[2:6])
        pts = [(cx + rx * c, cy + ry * s) for (c, s) in unit_circle(96)]
        return pts, (float(f[8]), float(f[9])), f[6], f[7]
    if kind == "tilted":
        cx, cy, w, h = scaled(f[2:6])
        tilt = float(f[6])
        pts = assetlib.rounded_rect_points(cx, cy, w, h, 0.18 * min(w, h), tilt)
        import math
        t = tilt * 3.1415927 / 180.0
        return pts, (-math.sin(t), math.cos(t)), f[7], f[8]
    if kind == "polygon":
        coords = f[2:-4]
        pts = [(float(coords[i]) * S, float(coords[i + 1]) * S) for i in range(0, len(coords), 2)]
        return pts, (float(f[-2]), float(f[-1])), f[-4], f[-3]
    if kind == "roundrect":
        x, y, w, h, r = scaled(f[2:7])
        pts = assetlib.rounded_rect_points(x + w / 2, y + h / 2, w, h, r)
        return pts, (float(f[9]), float(f[10])), f[7], f[8]
    raise ValueError("unknown button kind " + kind)


def unit_circle(n):
    import math
    return [(math.cos(2 * math.pi * i / n), math.sin(2 * math.pi * i / n)) for i in range(n)]


def shifted(points, dx, dy):
    return [(x + dx, y + dy) for (x, y) in points]


def shrunk(points, amount):
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    for (x, y) in points:
        dx, dy = x - cx, y - cy
        d = max(1e-6, (dx * dx + dy * dy) ** 0.5)
        k = max(0.0, (d - amount) / d)
        out.append((cx + dx * k, cy + dy * k))
    return out


def draw_button(d, f, outline):
    pts, (px, py), face_text, shadow_text = button_outline(f)
    face, shadow = assetlib.colour(face_text), assetlib.colour(shadow_text)
    depth = 3 * S
    # A dark edge, the side of the button showing along its press direction, the face and a
    # highlight towards the light.
    d.polygon(shifted(pts, px * depth, py * depth), fill=outline)
    d.polygon(pts, fill=outline)
    inner = shrunk(pts, 1.5 * S)
    d.polygon(shifted(inner, px * depth * 0.7, py * depth * 0.7), fill=shadow)
    d.polygon(inner, fill=face)
    d.polygon(shrunk(shifted(inner, -1.5 * S, -1.5 * S), 3 * S), fill=lighter(face, 0.35))
    d.polygon(shrunk(inner, 3 * S), fill=face)


def draw_skin(skin):
    w, h = skin["size"]
    image = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    outline = assetlib.colour("#201828")
    buttons = []
    for f in skin["items"]:
        kind = f[0]
        if kind == "body":
            if f[1] == "roundrect":
                x, y, bw, bh, r = scaled(f[2:7])
                fill, rim = assetlib.colour(f[7]), assetlib.colour(f[8])
                d.rounded_rectangle([x, y, x + bw, y + bh], radius=r, fill=outline)
                d.rounded_rectangle([x + 2 * S, y + 2 * S, x + bw - 2 * S, y + bh - 2 * S], radius=r - 2 * S, fill=rim)
                # Light from the top left: the face sits up and to the left of its rim.
                d.rounded_rectangle([x + 4 * S, y + 4 * S, x + bw - 8 * S, y + bh - 9 * S], radius=r - 6 * S, fill=fill)
                d.rounded_rectangle([x + 10 * S, y + 8 * S, x + 16 * S, y + bh * 0.4], radius=3 * S, fill=lighter(fill, 0.45))
            elif f[1] == "ellipse":
                cx, cy, rx, ry = scaled(f[2:6])
                fill, rim = assetlib.colour(f[6]), assetlib.colour(f[7])
                d.ellipse([cx - rx, cy - ry, cx + rx, cy + ry], fill=outline)
                d.ellipse([cx - rx + 2 * S, cy - ry + 2 * S, cx + rx - 2 * S, cy + ry - 2 * S], fill=rim)
                d.ellipse([cx - rx + 4 * S, cy - ry + 4 * S, cx + rx - 8 * S, cy + ry - 8 * S], fill=fill)
        elif kind == "stripe":
            x, y, sw, sh, r = scaled(f[1:6])
            d.rounded_rectangle([x, y, x + sw, y + sh], radius=r, fill=assetlib.colour(f[6]))
        elif kind == "bezel":
            x, y, bw, bh, r = scaled(f[1:6])
            d.rounded_rectangle([x, y, x + bw, y + bh], radius=r, fill=assetlib.colour(f[6]))
        elif kind == "dots":
            x, y = scaled(f[1:3])
            cols, rows = int(f[3]), int(f[4])
            step, r = scaled(f[5:7])
            for j in range(rows):
                for i in range(cols):
                    cx, cy = x + i * step, y + j * step
                    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=assetlib.colour(f[7]))
        elif kind == "glass":
            glass = scaled(f[1:5])
        elif kind == "screen":
            screen = scaled(f[1:5])
        elif kind == "backdrop":
            backdrop = assetlib.colour(f[1])
            gx, gy, gw, gh = glass
            d.rectangle([gx, gy, gx + gw - 1, gy + gh - 1], fill=backdrop)
            sx, sy, sw, sh = screen
            d.rectangle([sx, sy, sx + sw - 1, sy + sh - 1], fill=lighter(backdrop, 0.06))
        elif kind == "button":
            buttons.append(f)
    # Buttons keep the engine's list order, except those marked "front", which lie over the rest.
    for f in [b for b in buttons if b[-1] != "front"] + [b[:-1] for b in buttons if b[-1] == "front"]:
        draw_button(d, f, outline)
    return assetlib.downsample(image, S)


def main():
    folder = assetlib.output_folder(__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    for skin in parse(os.path.join(here, "skins.txt")):
        picture = draw_skin(skin)
        assert picture.size == skin["size"], skin["file"]
        assetlib.save_png(picture, folder, skin["file"])


if __name__ == "__main__":
    main()
