#!/usr/bin/env python3
"""Writes the benchmark's sample of references in many citation styles.

Styles are drawn by a fixed seed from the independent CSL styles that print a bibliography (the files of
the styles directory itself; the dependent ones, in its dependent/ folder, only point at these), and each
renders its own share of the items that tests/styles/make_items.py makes for the same seed, flush left: one
reference per paragraph, an empty line between. A style that pandoc cannot render, or whose list does not
come out one paragraph per entry, is passed over for the next one drawn, so the sample always holds as many
styles as asked. The output is committed (bench/data/styles-sample.txt): the benchmark needs no pandoc.

Needs pandoc (2.17 here) with --citeproc and Debian's citation-style-language-styles.

    bench/make_styles_sample.py [--seed 26] [--styles 100] [--per-style 20] [-o bench/data/styles-sample.txt]
"""

import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "styles"))
import check_styles  # noqa: E402
import make_items  # noqa: E402


def candidate_styles(directory):
    """The independent styles with a bibliography, sorted, so that a seed draws the same ones anywhere."""
    names = []
    for name in sorted(os.listdir(directory)):
        path = os.path.join(directory, name)
        if not name.endswith(".csl") or not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if "<bibliography" in text and 'rel="independent-parent"' not in text:
            names.append(name[:-4])
    return names


def render_style(style, items, tmp):
    """The style's references in list order, or None when it does not render one paragraph per entry."""
    items_file = os.path.join(tmp, style + ".json")
    with open(items_file, "w", encoding="utf-8") as f:
        json.dump(items, f, ensure_ascii=False)
    try:
        entries, _ = check_styles.render(os.path.join(check_styles.STYLE_DIR, style + ".csl"), items_file)
    except (RuntimeError, subprocess.CalledProcessError) as e:
        print(f"make_styles_sample: {style} passed over: {str(e).splitlines()[0]}", file=sys.stderr)
        return None
    refs = [ref.strip() for _, ref in entries]
    if len(refs) != len(items):
        print(f"make_styles_sample: {style} passed over: {len(refs)} of {len(items)} items listed",
              file=sys.stderr)
        return None
    return refs


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--seed", type=int, default=26)
    ap.add_argument("--styles", type=int, default=100)
    ap.add_argument("--per-style", type=int, default=20, help="items rendered by each style (default 20)")
    ap.add_argument("-o", "--output", default=os.path.join(HERE, "data", "styles-sample.txt"))
    a = ap.parse_args()
    order = candidate_styles(check_styles.STYLE_DIR)
    random.Random(a.seed).shuffle(order)
    items = make_items.make_items(a.seed, a.styles * a.per_style)
    shares = [items[i * a.per_style:(i + 1) * a.per_style] for i in range(a.styles)]
    chosen = []  # (style, references), in the order drawn
    drawn = 0
    with tempfile.TemporaryDirectory(prefix="styles-sample-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        # The k-th style taken renders the k-th share. Rendered a batch at a time: behind a style passed
        # over, the rest of its batch held the wrong shares and is drawn again in the next batch.
        while len(chosen) < a.styles:
            batch = order[drawn:drawn + a.styles - len(chosen)]
            if not batch:
                sys.exit(f"make_styles_sample: only {len(chosen)} styles render")
            base = len(chosen)
            results = list(pool.map(lambda i: render_style(batch[i], shares[base + i], tmp), range(len(batch))))
            for style, refs in zip(batch, results):
                drawn += 1
                if refs is None:
                    break
                chosen.append((style, refs))
    os.makedirs(os.path.dirname(os.path.abspath(a.output)), exist_ok=True)
    with open(a.output, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n\n".join(ref for _, refs in chosen for ref in refs) + "\n")
    count = sum(len(refs) for _, refs in chosen)
    print(f"{count} references in {len(chosen)} styles (seed {a.seed}) written to {a.output}")
    for style, _ in chosen:
        print(f"  {style}")


if __name__ == "__main__":
    main()
