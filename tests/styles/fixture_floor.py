#!/usr/bin/env python3
"""Runs the converter on the committed style lists and fails when a style's
share of fully right records falls below its floor, or when any record loses
text or has other than five fields.

    fixture_floor.py CONVERTER FIXTURE_DIR
"""
import json
import os
import subprocess
import sys

# The share (per cent) of references with all four fields right that each
# committed list reaches today, less a few points of slack. A change that
# falls below one splits references of that style worse.
FLOORS = {
    "apa": 94,
    "harvard-cite-them-right": 94,
    "american-geophysical-union": 94,
    "springer-basic-author-date": 88,
    "chicago-author-date": 97,
    "council-of-science-editors-author-date": 88,
    "elsevier-harvard": 94,
    "vancouver": 94,
    "american-medical-association": 97,
    "nature": 97,
    "ieee": 97,
    # The year-comma style: a subtitle's colon ends the title, as it always has.
    "the-geological-society-of-america": 47,
}


def main():
    converter, fixtures = sys.argv[1], sys.argv[2]
    checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_styles.py")
    result = subprocess.run(
        [sys.executable, checker, "--converter", converter, "--fixtures", fixtures, "--json"],
        check=True, capture_output=True, text=True)
    summary = json.loads(result.stdout)
    failures = []
    seen = set()
    for style in summary["styles"]:
        name = style["style"]
        seen.add(name)
        floor = FLOORS.get(name)
        if floor is None:
            failures.append(f"{name}: no floor set")
            continue
        if style["all"] < floor:
            failures.append(f"{name}: {style['all']} % right, floor {floor} %")
        for measure in ("five_fields", "text_kept"):
            if style[measure] < 100.0:
                failures.append(f"{name}: {measure} {style[measure]} %")
        print(f"{name:40} {style['all']:6.1f} % (floor {floor})")
    for name in FLOORS.keys() - seen:
        failures.append(f"{name}: no list")
    if failures:
        print("\n".join(failures), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
