#!/usr/bin/python3
"""Writes the stage map picture map_pos_seisou.png from its grid, map_pos_seisou.txt.

    /usr/bin/python3 resources/game/map/make_map.py [--out FOLDER]

Refuses a grid that breaks the game's rules for the picture (the C++ tests check them again on the
embedded file).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import assetlib  # noqa: E402

EYES = [(7, 15), (7, 16), (12, 15), (12, 16)]
MARKS = [(16, 2), (16, 3), (16, 4), (15, 3), (17, 3), (2, 19), (2, 20), (2, 21), (1, 20), (3, 20)]


def check(image):
    assert image.size == (20, 26), image.size
    px = image.load()
    opaque = [(x, y) for y in range(26) for x in range(20) if px[x, y][3] == 255]
    assert len(opaque) == 256, len(opaque)
    assert all(y <= 24 for (_, y) in opaque), "stage dots below row 24"
    for cell in EYES + MARKS + [(8, 15)]:
        assert px[cell][3] == 255, ("not a stage dot", cell)
    assert px[7, 15] != px[8, 15], "eye and skin colours must differ"
    for centre in [(16, 3), (2, 20)]:
        cx, cy = centre
        arm = px[cx, cy - 1]
        assert all(px[cx + dx, cy + dy] == arm for (dx, dy) in [(1, 0), (-1, 0), (0, 1)]), centre


def main():
    folder = assetlib.output_folder(__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    image, _, _ = assetlib.read_grid(os.path.join(here, "map_pos_seisou.txt"))
    check(image)
    assetlib.save_png(image, folder, "map_pos_seisou.png")


if __name__ == "__main__":
    main()
