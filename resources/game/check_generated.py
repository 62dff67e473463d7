#!/usr/bin/python3
"""Runs every generator listed in generators.txt into a temporary folder and checks that each file it
writes is byte for byte the committed one in embed/. Exit status 0 when all match.

    /usr/bin/python3 resources/game/check_generated.py
"""
import filecmp
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EMBED = os.path.join(HERE, "embed")


def generators():
    with open(os.path.join(HERE, "generators.txt"), encoding="utf-8") as f:
        return [l.strip() for l in f if l.strip() and not l.lstrip().startswith("#")]


def main():
    failures = 0
    for generator in generators():
        with tempfile.TemporaryDirectory() as out:
            result = subprocess.run([sys.executable, os.path.join(HERE, generator), "--out", out],
                                    capture_output=True, text=True)
            if result.returncode != 0:
                print("FAIL %s exited with %d\n%s" % (generator, result.returncode, result.stderr))
                failures += 1
                continue
            written = sorted(os.listdir(out))
            if not written:
                print("FAIL %s wrote nothing" % generator)
                failures += 1
            for name in written:
                committed = os.path.join(EMBED, name)
                if not os.path.exists(committed):
                    print("FAIL %s: %s is not in embed/" % (generator, name))
                    failures += 1
                elif not filecmp.cmp(os.path.join(out, name), committed, shallow=False):
                    print("FAIL %s: %s differs from embed/%s (run the generator and commit)" % (generator, name, name))
                    failures += 1
                else:
                    print("ok   %s" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
