#!/usr/bin/python3
"""Contact sheet of every generated sprite, for looking at the art while drawing it.

    /usr/bin/python3 resources/game/art/preview.py [scale]   -> out/art/sheet.png
"""
import io
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_art  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))


def main():
    scale = int(sys.argv[1]) if len(sys.argv) > 1 else 4
    only = sys.argv[2] if len(sys.argv) > 2 else ""
    files = make_art.outputs(make_art.parse_sources(make_art.source_paths()), partial=True)
    items = [(n, Image.open(io.BytesIO(d)).convert("RGBA")) for n, d in sorted(files.items())
             if only in n]
    # Characters in rows of their eight frames; everything else after them.
    rows = []
    for key in make_art.CHARACTER_KEYS:
        rows.append([it for f in make_art.FACINGS for k in (1, 2) for it in items
                     if it[0] == "%s_%s%d.gif" % (key, f, k)])
    rest = [it for it in items if not any(it[0].startswith(k + "_") or it[0] == k + ".png"
                                          for k in make_art.CHARACTER_KEYS)]
    rest = [it for it in rest if it[1].width <= 144]
    while rest:
        rows.append(rest[:8])
        rest = rest[8:]
    rows = [r for r in rows if r]
    cell = 16 * scale + 12
    width = max(sum(max(cell, im.width * scale + 12) for _, im in r) for r in rows) + 8
    height = sum(max(cell, max(im.height for _, im in r) * scale + 12) + 10 for r in rows) + 8
    sheet = Image.new("RGBA", (width, height), (255, 255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    y = 4
    for r in rows:
        x = 4
        rh = max(cell, max(im.height for _, im in r) * scale + 12)
        for name, im in r:
            big = im.resize((im.width * scale, im.height * scale), Image.NEAREST)
            # Half the cell on the game's white, half on its black fever background.
            w = big.width
            sheet.paste((255, 255, 255, 255), (x, y, x + w // 2, y + big.height))
            sheet.paste((40, 40, 40, 255), (x + w // 2, y, x + w, y + big.height))
            sheet.alpha_composite(big, (x, y))
            draw.text((x, y + big.height + 1), name.split(".")[0][-14:], fill=(0, 0, 0, 255))
            x += max(cell, w + 12)
        y += rh + 10
    out = os.path.join(ROOT, "out", "art")
    os.makedirs(out, exist_ok=True)
    sheet.save(os.path.join(out, "sheet%s.png" % ("_" + only if only else "")))
    for key in make_art.CHARACTER_KEYS:
        if key + ".png" in files and only in key:
            im = Image.open(io.BytesIO(files[key + ".png"]))
            im.resize((im.width // 4, im.height // 4), Image.NEAREST).save(os.path.join(out, key + "_portrait.png"))


if __name__ == "__main__":
    main()
