#!/usr/bin/python3
"""Regenerate every picture and compare it byte for byte with assets/.

    /usr/bin/python3 tools/artwork/check_regenerated.py [--assets DIR]

The pictures are written into a temporary folder, so assets/ is never
touched. Exits non-zero, naming every picture that differs, that the
generator no longer makes, or that it makes but assets/ lacks.
"""

import argparse
import filecmp
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import generate  # noqa: E402

# Only the pictures come from the generator; the quotations beside them in
# assets/ are written by hand.
GENERATED_SUFFIX = ".bmp"


def compare(committed, fresh):
    """(differ, only_committed, only_fresh): sorted file names."""
    def names(d):
        return {n for n in os.listdir(d) if n.endswith(GENERATED_SUFFIX)}
    old, new = names(committed), names(fresh)
    differ = [n for n in sorted(old & new)
              if not filecmp.cmp(os.path.join(committed, n), os.path.join(fresh, n),
                                 shallow=False)]
    return differ, sorted(old - new), sorted(new - old)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=generate.ASSETS, metavar="DIR",
                    help="committed pictures to compare with (default: assets/)")
    args = ap.parse_args(argv)
    with tempfile.TemporaryDirectory(prefix="ravelmoor-artwork-") as fresh:
        generate.main(["--out", fresh])
        differ, only_committed, only_fresh = compare(args.assets, fresh)
    problems = [("differ from the generator's output", differ),
                ("are no longer made by the generator", only_committed),
                ("are made by the generator but not committed", only_fresh)]
    failed = False
    for what, names in problems:
        if names:
            failed = True
            print(f"FAIL these pictures {what}: {', '.join(names)}")
    if failed:
        print("Run tools/artwork/generate.py and commit assets/ if the change is meant.")
        return 1
    print(f"all {len(generate.PICTURES)} pictures match the generator byte for byte")
    return 0


if __name__ == "__main__":
    sys.exit(main())
