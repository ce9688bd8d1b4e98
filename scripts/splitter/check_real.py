#!/usr/bin/env python3
"""Makes the final check lists from real bibliographic data that training never saw.

The bibliographies of texlive-bibtex-extra other than the three that make_data.py trains on (Nelson Beebe's
literature lists of typography, TeX and printing history, the archaeologie package's lists of ancient
sources and corpora, the oberdiek bundle's manuals) are read by `pandoc -f biblatex -t csljson`. Entries
pandoc cannot convert, entries without type or title, repeats of an entry and entries whose title is also in
a training bibliography are left out. A seeded draw takes an even share from each file (what a small file
cannot fill goes to the others), and the sample is rendered in the fifteen named styles and labelled by the
marker method of labelling.py, exactly as make_data.py does for heldout/named.

Writes --out/<style>.txt and .expected (the format of tests/data/styles) and prints how many items came from
which file; score the lists with evaluate.py --lists OUT.

    check_real.py [--out build/splitter-check] [--items 150] [--seed 1] [--jobs 6]
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import labelling  # noqa: E402,F401  (make_data labels through it)
import make_data  # noqa: E402

BIB_DIR = make_data.BIB_DIR
ARCH = f"{BIB_DIR}/archaeologie"
# name: (file, files whose @String definitions it uses). Left out: the three training files;
# amsrefs/amsj.bib and archaeologie-lst*.bib (abbreviation and name lists, no entries of their own);
# jurabib/*.bib, harvard/harvard.bib and dk-bib/litteratur.bib (test and demonstration files).
CHECK_BIBS = {
    **{name: (f"{BIB_DIR}/beebe/{name}.bib", []) for name in (
        "epodd", "font", "printing-history", "serif", "texbook1", "texbook2", "texbook3", "texgraph",
        "texjourn", "texnique", "tugboat", "typeset")},
    "type": (f"{BIB_DIR}/beebe/type.bib", [f"{BIB_DIR}/beebe/{n}.bib" for n in ("texbook3", "typeset")]),
    "archaeologie-bibancient": (f"{ARCH}/archaeologie-bibancient.bib", [f"{ARCH}/archaeologie-lstabbrv.bib"]),
    "archaeologie-bibcorpora": (f"{ARCH}/archaeologie-bibcorpora.bib", [f"{ARCH}/archaeologie-lstabbrv.bib"]),
    "oberdiek-bundle": (f"{BIB_DIR}/oberdiek/oberdiek-bundle.bib", []),
    "oberdiek-source": (f"{BIB_DIR}/oberdiek/oberdiek-source.bib", []),
}
assert not {os.path.basename(p) for p, _ in CHECK_BIBS.values()} & \
    {os.path.basename(p) for p in make_data.REAL_BIBS.values()}, "a training bibliography in the check"

PARSE_ERROR = re.compile(r'Error at (?:"[^"]*" )?\(line (\d+), column \d+\)')
BLOCK_START = re.compile(r"^\s*@", re.MULTILINE)
STRING_NAME = re.compile(r"@string\s*[{(]\s*([^\s=]+)", re.IGNORECASE)
BARE_VALUE = re.compile(r"=\s*([A-Za-z][\w:.+/-]*)\s*(?=[,}#\n])")
MONTH_MACROS = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"}
MAX_DROPS = 200


def blocks_of(text):
    """The file cut before each line that opens a @-block; the first piece is what precedes the first block."""
    starts = [m.start() for m in BLOCK_START.finditer(text)]
    cuts = [0] + [s for s in starts if s > 0] + [len(text)]
    return [text[a:b] for a, b in zip(cuts, cuts[1:]) if b > a]


def convert(path, prelude):
    """(CSL items, dropped block count, names of macros left undefined). pandoc stops at the first block it cannot
    parse (a `%` inside a value, which it takes for a comment); that block is dropped and the file read
    again, so only the entries pandoc cannot convert are lost. The @String definitions of the prelude's files
    are read first, as a bibliography tool given those files too would."""
    blocks = []
    for p in prelude:
        with open(p, encoding="utf-8", errors="replace") as f:
            blocks += [b for b in blocks_of(f.read().rstrip("\n") + "\n") if STRING_NAME.match(b.lstrip())]
    with open(path, encoding="utf-8", errors="replace") as f:
        blocks += blocks_of(f.read().rstrip("\n") + "\n")
    dropped = 0
    while True:
        text = "".join(blocks)
        run = subprocess.run(["pandoc", "-f", "biblatex", "-t", "csljson"], input=text, capture_output=True,
                             text=True, timeout=300)
        if run.returncode == 0:
            return json.loads(run.stdout), dropped, undefined_macros(blocks)
        m = PARSE_ERROR.search(run.stderr)
        line = int(m.group(1)) if m else 0
        if not m or dropped >= MAX_DROPS:
            raise SystemExit(f"check_real: {path}: pandoc: {run.stderr.strip()[:300]}")
        # The block holding the line pandoc stopped at.
        at, offset = 0, 1
        for k, b in enumerate(blocks):
            if offset + b.count("\n") > line:
                at = k
                break
            offset += b.count("\n")
        del blocks[at]
        dropped += 1


def undefined_macros(blocks):
    """Casefolded names of the macros that fields use bare but no @String defines (some files rely on
    another file's strings, or lost a @String pandoc could not read)."""
    defined, used = set(MONTH_MACROS), set()
    for b in blocks:
        s = STRING_NAME.match(b.lstrip())
        if s:
            defined.add(s.group(1).casefold())
        else:
            used.update(m.group(1).casefold() for m in BARE_VALUE.finditer(b))
    return used - defined


def uses_undefined(item, macros):
    """A field that is a bare macro name: pandoc printed the name for want of its text."""
    return any(isinstance(v, str) and v.casefold() in macros for v in item.values())


def title_key(item):
    return re.sub(r"\W+", " ", str(item.get("title", ""))).strip().casefold()


def read_file(job):
    name, (path, prelude) = job
    items, dropped, macros = convert(path, prelude)
    kept, no_title, macro = [], 0, 0
    for it in items:
        if not it.get("type") or not it.get("title"):
            no_title += 1
        elif uses_undefined(it, macros):
            macro += 1
        else:
            it["id"] = f"{name}:{it['id']}"
            kept.append(it)
    return name, kept, {"entries": len(items), "unparsed": dropped, "no_title": no_title, "macro": macro}


def pool_items(jobs):
    """{file: [items]} after the exclusions, and the per-file counts."""
    training = {title_key(it) for it in make_data.real_items()}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as ex:
        results = list(ex.map(read_file, CHECK_BIBS.items()))
    seen, by_file, stats = set(), {}, {}
    for name, items, st in results:
        st["repeat"] = st["in_training"] = 0
        keep = []
        for it in items:
            key = title_key(it)
            if key in training:
                st["in_training"] += 1
            elif (key, json.dumps(it.get("issued"))) in seen:
                st["repeat"] += 1  # texbook1-3 and the others share entries
            else:
                seen.add((key, json.dumps(it.get("issued"))))
                keep.append(it)
        by_file[name], stats[name] = keep, st
    return by_file, stats


def draw(by_file, n, seed):
    """An even share from each file, in a seeded order; a file with too few items passes its rest on."""
    rng = random.Random(seed)
    queues = {}
    for name in sorted(by_file):
        q = list(by_file[name])
        rng.shuffle(q)
        queues[name] = q
    sample, counts = [], {name: 0 for name in queues}
    while len(sample) < n and any(queues.values()):
        for name in sorted(queues):
            if queues[name] and len(sample) < n:
                sample.append(queues[name].pop())
                counts[name] += 1
    rng.shuffle(sample)
    return sample, counts


def work_style(job):
    style, items = job
    labelled, dropped, reasons = make_data.label_list(style, items)
    return style, [(text, labels) for _, text, labels in labelled], dropped, reasons


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default="build/splitter-check")
    ap.add_argument("--items", type=int, default=150)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=6)
    a = ap.parse_args()
    t0 = time.time()
    by_file, stats = pool_items(a.jobs)
    sample, counts = draw(by_file, a.items, a.seed)
    print(f"{'file':26} {'entries':>7} {'unparsed':>8} {'no title':>8} {'macro':>5} {'repeat':>6} "
          f"{'training':>8} {'usable':>6} {'drawn':>5}")
    for name in sorted(by_file):
        st = stats[name]
        print(f"{name:26} {st['entries']:>7} {st['unparsed']:>8} {st['no_title']:>8} {st['macro']:>5} "
              f"{st['repeat']:>6} {st['in_training']:>8} {len(by_file[name]):>6} {counts[name]:>5}")
    print(f"{'total':26} {sum(s['entries'] for s in stats.values()):>7} "
          f"{sum(s['unparsed'] for s in stats.values()):>8} {sum(s['no_title'] for s in stats.values()):>8} "
          f"{sum(s['macro'] for s in stats.values()):>5} {sum(s['repeat'] for s in stats.values()):>6} "
          f"{sum(s['in_training'] for s in stats.values()):>8} {sum(len(v) for v in by_file.values()):>6} "
          f"{len(sample):>5}")
    print("(unparsed: blocks pandoc could not read; macro: a field left as the name of an undefined macro; "
          "training: title also in a training bibliography)")
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, "items.json"), "w", encoding="utf-8") as f:
        json.dump(sample, f, ensure_ascii=False, indent=1)
    with concurrent.futures.ProcessPoolExecutor(max_workers=a.jobs) as ex:
        results = list(ex.map(work_style, [(s, sample) for s in make_data.NAMED]))
    for style, entries, dropped, reasons in results:
        make_data.write_list(a.out, style, entries)
        why = f" ({'; '.join(sorted(set(reasons))[:3])})" if reasons else ""
        print(f"{style}: {len(entries)} references, {dropped} dropped{why}")
    print(f"check_real: {len(sample)} items in {len(make_data.NAMED)} styles to {a.out}; "
          f"{time.time() - t0:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
