#!/usr/bin/env python3
"""Makes the lists for tuning the reference labeller: generated items of a seed range that neither the
training set nor the held-out lists use, rendered in a seeded sample of training styles and in the named
styles. The held-out lists stay for the final figures; errors are looked at here.

Writes to --out: <style>.txt/.expected (the training styles' sample), named/<style>.txt/.expected and
validation.tsv (style, family, source, item id, text, labels, as make_data.py writes them).

    make_validation.py --out build/splitter-validation [--seed 1] [--styles 120] [--items 60] [--jobs 6]
"""

import argparse
import concurrent.futures
import os
import random
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_data  # noqa: E402
import varied_items  # noqa: E402

# Apart from make_data.py's training (1,000,000 on) and held-out (9,000,000 on) ranges.
VALIDATION_SEED_BASE = 5_000_000


def work(job):
    style, family, index, seed, items = job
    gen = varied_items.make_items(VALIDATION_SEED_BASE + seed * 10_000 + index, items, prefix="v")
    labelled, dropped, _ = make_data.label_list(style, gen)
    rows = [(style, family, "generated", ident, text, make_data.byte_labels(text, labels))
            for ident, text, labels in labelled]
    return style, rows, [(text, labels) for _, text, labels in labelled], dropped


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--styles", type=int, default=120, help="training styles in the sample")
    ap.add_argument("--items", type=int, default=60, help="generated items a style")
    ap.add_argument("--jobs", type=int, default=6)
    a = ap.parse_args()
    t0 = time.time()
    styles = make_data.list_styles()
    split = make_data.split_styles(styles, a.seed)
    family = dict(styles)
    training = [s for s, _ in styles if split[s] == "train" and s not in make_data.NAMED]
    sample = sorted(random.Random(f"{a.seed}:validation").sample(training, a.styles))
    jobs = [(s, family[s], i, a.seed, a.items) for i, s in enumerate(sample)]
    jobs += [(s, family[s], 8000 + i, a.seed, a.items) for i, s in enumerate(make_data.NAMED)]
    os.makedirs(a.out, exist_ok=True)
    total = dropped = 0
    with open(os.path.join(a.out, "validation.tsv"), "w", encoding="utf-8") as f, \
            concurrent.futures.ProcessPoolExecutor(max_workers=a.jobs) as pool:
        for style, rows, entries, d in pool.map(work, jobs, chunksize=1):
            make_data.write_rows(f, rows)
            where = os.path.join(a.out, "named") if style in make_data.NAMED else a.out
            make_data.write_list(where, style, entries)
            total += len(rows)
            dropped += d
    print(f"make_validation: {len(jobs)} styles, {total} references, {dropped} dropped; "
          f"{time.time() - t0:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
