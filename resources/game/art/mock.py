#!/usr/bin/python3
"""A rough play-screen mock (320 x 480, sprites at twice their size as the game draws them) to judge
the art at its real size: out/art/mock.png (and mock_fever.png on black)."""
import io
import os
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_art  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))


def main():
    files = make_art.outputs(make_art.parse_sources(make_art.source_paths()), partial=True)
    img = {n.rsplit(".", 1)[0]: Image.open(io.BytesIO(d)).convert("RGBA") for n, d in files.items()}
    for bg, name in (((255, 255, 255, 255), "mock.png"), ((0, 0, 0, 255), "mock_fever.png")):
        frame = Image.new("RGBA", (320, 480), bg)

        def put(key, x, y, size=32):
            if key in img:
                im = img[key]
                frame.alpha_composite(im.resize((size * im.width // 16, size * im.height // 16), Image.NEAREST), (x, y))

        # Order queue at the top, the board below.
        for i, k in enumerate(make_art.CHARACTER_KEYS):
            put(k + "_front1", 8 + 38 * i, 20)
        for r, f in enumerate(make_art.FACINGS):
            for i, k in enumerate(make_art.CHARACTER_KEYS):
                put("%s_%s%d" % (k, f, 1 + (i + r) % 2), 16 + 36 * i, 136 + 40 * r)
        put("pos_ground", 16, 300, 48)
        put("pos_air", 72, 290, 48)
        put("pos_land", 128, 300, 48)
        put("pos_held", 184, 296, 48)
        put("pos_king_ground", 240, 280, 64)
        for i, k in enumerate(["oni_s3", "oni_w1", "oni_atk", "vevore1", "vevore2", "star_blue", "star_orange", "star_pink"]):
            put(k, 8 + 38 * i, 380)
        for i, k in enumerate(["nyoki1", "nyoki4", "dust2", "dust4", "poschibi", "poschibi_t2", "poschibi_t3", "crown"]):
            put(k, 8 + 38 * i, 424)
        out = os.path.join(ROOT, "out", "art")
        os.makedirs(out, exist_ok=True)
        frame.resize((640, 960), Image.NEAREST).save(os.path.join(out, name))


if __name__ == "__main__":
    main()
