#!/usr/bin/env python3
"""Makes the labelled references for training and scoring the reference labeller.

Every independent CSL style of Debian's styles package that prints a bibliography is rendered by pandoc's
citeproc (one reference per paragraph, flush left) from generated items (varied_items.py) and from the
example bibliographies of texlive's biblatex (real items). A seeded draw holds out a fifth of the styles;
held-out styles are rendered only from generated items of other seeds than the training ones. Each
reference's text gets one label letter per UTF-8 byte (see labelling.py), taken from a second rendering in
which the items' fields are wrapped in markers.

Writes to --out: styles.tsv, train.tsv, heldout.tsv (style, family, source, item id, text, labels), and the
held-out lists heldout/<style>.txt/.expected, heldout/real/, heldout/named/ and heldout/named/real/ in the
format of tests/data/styles, with the expected fields read from the labels.

    make_data.py --out build/splitter-data [--seed 1] [--jobs 12] [--items-per-style 45] [--styles-limit K]
"""

import argparse
import concurrent.futures
import glob
import json
import os
import random
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import labelling  # noqa: E402
import varied_items  # noqa: E402

STYLE_DIR = "/usr/share/citation-style-language/styles"
BIB_DIR = "/usr/share/texlive/texmf-dist/bibtex/bib"
# Only these three: the package's other bibliographies are kept for the final check.
REAL_BIBS = {"biblatex-examples": f"{BIB_DIR}/biblatex/biblatex/biblatex-examples.bib",
             "xampl": f"{BIB_DIR}/base/xampl.bib",
             "archaeologie-examples": f"{BIB_DIR}/archaeologie/archaeologie-examples.bib"}
NAMED = ["apa", "harvard-cite-them-right", "american-geophysical-union", "springer-basic-author-date",
         "chicago-author-date", "council-of-science-editors-author-date", "elsevier-harvard", "vancouver",
         "american-medical-association", "nature", "ieee", "modern-language-association",
         "chicago-note-bibliography", "american-chemical-society", "din-1505-2"]
# Generator seeds: training and held-out items come from disjoint ranges (and none is a dev seed of the
# style checks, which use small seeds).
TRAIN_SEED_BASE = 1_000_000
HELDOUT_SEED_BASE = 9_000_000
HELDOUT_ITEMS = 60


# --- styles and items --------------------------------------------------------------------------------------

def list_styles():
    """[(name, family)] of the independent styles that print a bibliography."""
    out = []
    for path in sorted(glob.glob(os.path.join(STYLE_DIR, "*.csl"))):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if "<bibliography" not in text:
            continue
        m = re.search(r'citation-format="([a-z-]+)"', text)
        out.append((os.path.basename(path)[:-4], m.group(1) if m else "unknown"))
    return out


def split_styles(styles, seed):
    """{name: "train" | "heldout"}: a seeded fifth held out."""
    names = [s for s, _ in styles]
    drawn = list(names)
    random.Random(seed).shuffle(drawn)
    held = set(drawn[:len(drawn) // 5])
    return {s: "heldout" if s in held else "train" for s in names}


def real_items():
    """The example bibliographies as CSL-JSON, ids prefixed by their file, items without type or title left
    out (biblatex sets, which print nothing of their own)."""
    items = []
    for name, path in REAL_BIBS.items():
        out = subprocess.run(["pandoc", "-f", "biblatex", "-t", "csljson", path], capture_output=True,
                             text=True, check=True).stdout
        for it in json.loads(out):
            if not it.get("type") or not it.get("title"):
                continue
            it["id"] = f"{name}:{it['id']}"
            items.append(it)
    return items


# --- one style ---------------------------------------------------------------------------------------------

def label_list(style, items, number_from_list=True, typed_labels=False):
    """Renders items in style; ([(item id, text, labels per character)], dropped count, reasons)."""
    path = os.path.join(STYLE_DIR, style + ".csl")
    try:
        plain, marked = labelling.render_both(path, items)
    except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        return [], len(items), [f"pandoc failed: {str(e)[:200]}"]
    if plain is None or marked is None:
        return [], len(items), ["paragraphs and entries do not pair up"]
    by_id = {it["id"]: it for it in items}
    marked_by_id = dict(marked)
    out, dropped, reasons = [], 0, []
    for number, (ident, text) in enumerate(plain, 1):
        if ident not in marked_by_id or "\t" in text:
            dropped += 1
            continue
        labels, why = labelling.label_reference(text, marked_by_id[ident], by_id[ident], number,
                                                letter_behind=typed_labels)
        if labels is None:
            dropped += 1
            reasons.append(why)
            continue
        out.append((ident, text, labels))
    return out, dropped, reasons


def byte_labels(text, labels):
    """One letter per UTF-8 byte: a multi-byte character repeats its letter."""
    return "".join(lab * len(ch.encode("utf-8")) for ch, lab in zip(text, labels))


LIST_LABEL = re.compile(r"(\[\d+\]|\(\d+\)|\d+[.)]?)( ?)")
# The printed forms of a list label that hand-typed lists use, with and without a blank behind.
LABEL_FORMS = ["{n}. ", "{n}.", "[{n}] ", "[{n}]", "({n}) ", "({n})", "{n}) ", "{n} ", "{n}.  "]
LABEL_SHARE = 0.15


def vary_list_label(text, labels, r):
    """(text, labels) with the list label in another printed form for a share of numbered references: few
    styles print a label without a blank behind it (1.H. Velliner), many typed lists do."""
    m = LIST_LABEL.match(text)
    if not m or any(lab != "L" for lab in labels[:len(m.group(1))]) or r.random() >= LABEL_SHARE:
        return text, labels
    form = r.choice(LABEL_FORMS).format(n=re.search(r"\d+", m.group(1)).group(0))
    blank = labels[m.end() - 1] if m.group(2) else "O"
    return form + text[m.end():], "".join("L" if not c.isspace() else blank for c in form) + labels[m.end():]


def source_of(ident):
    return "generated" if ident.startswith(("g", "h")) and ":" not in ident else "real:" + ident.split(":")[0]


def work_style(job):
    """Everything one style contributes: rows for the tsv files and the held-out lists."""
    style, family, split, index, seed, per_style, real, typed = job
    rows, lists, dropped = [], {}, 0
    if split == "train":
        n_real = max(1, per_style // 5)
        gen = varied_items.make_items(TRAIN_SEED_BASE + seed * 10_000 + index, per_style - n_real, prefix="g")
        sample = random.Random(seed * 7919 + index).sample(real, min(n_real, len(real)))
        groups = [("gen", gen), ("real", sample)]
    else:
        gen = varied_items.make_items(HELDOUT_SEED_BASE + seed * 10_000 + index, HELDOUT_ITEMS, prefix="h")
        groups = [("gen", gen), ("real", real)]
    reasons, unrendered = [], 0
    for kind, items in groups:
        labelled, d, why = label_list(style, items, typed_labels=typed)
        if why[:1] and why[0].startswith(("pandoc", "paragraphs")):
            unrendered += d  # the whole list: not an alignment loss
        else:
            dropped += d
        reasons += why
        vary = random.Random(f"{seed}:{index}:{kind}:labels")
        for ident, text, labels in labelled:
            if typed and split == "train":
                text, labels = vary_list_label(text, "".join(labels), vary)
            rows.append((style, family, source_of(ident), ident, text, byte_labels(text, labels)))
        if split == "heldout" or style in NAMED:
            lists[kind] = [(text, labels) for _, text, labels in labelled]
    return {"style": style, "split": split, "rows": rows, "lists": lists, "dropped": dropped, "unrendered": unrendered,
            "reasons": reasons}


def named_job(style, family, seed, real, typed):
    """A named style that was drawn for training still needs held-out lists: render them apart."""
    return (style, family, "heldout", 5000 + NAMED.index(style), seed, 0, real, typed)


# --- output ------------------------------------------------------------------------------------------------

def write_list(directory, style, entries):
    if not entries:
        return  # a style whose list pandoc did not give one paragraph a reference
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, style + ".txt"), "w", encoding="utf-8") as f:
        f.write("\n\n".join(text for text, _ in entries) + "\n")
    with open(os.path.join(directory, style + ".expected"), "w", encoding="utf-8") as f:
        for text, labels in entries:
            fields = labelling.expected_fields(text, labels)
            f.write("\t".join(fields[k] for k in ("author", "year", "title", "citation")) + "\n")


def write_rows(f, rows):
    for row in rows:
        f.write("\t".join(row) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=12)
    ap.add_argument("--items-per-style", type=int, default=45, help="items per training style (a fifth real)")
    ap.add_argument("--styles-limit", type=int, help="only the first K styles of each split (for a trial)")
    ap.add_argument("--typed-labels", action="store_true",
                    help="label a list number with a letter right behind it, and print a share of the training "
                         "references' labels in the forms of typed lists")
    a = ap.parse_args()
    t0 = time.time()
    styles = list_styles()
    split = split_styles(styles, a.seed)
    family = dict(styles)
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, "styles.tsv"), "w", encoding="utf-8") as f:
        f.write("style\tfamily\tsplit\n")
        for s, fam in styles:
            f.write(f"{s}\t{fam}\t{split[s]}\n")
    real = real_items()
    chosen = styles
    if a.styles_limit:
        # A seeded sample of each split, and a few named styles, so that a trial sees several families.
        pick = random.Random(a.seed + 1)
        chosen = sorted(pick.sample([s for s in styles if split[s[0]] == "train"], a.styles_limit) +
                        pick.sample([s for s in styles if split[s[0]] == "heldout"], a.styles_limit))
        chosen += [(s, family[s]) for s in NAMED if (s, family[s]) not in chosen][:3]
    jobs = [(s, fam, split[s], i, a.seed, a.items_per_style, real, a.typed_labels)
            for i, (s, fam) in enumerate(chosen)]
    # Named styles drawn for training get a second, held-out rendering for their lists.
    jobs += [named_job(s, family[s], a.seed, real, a.typed_labels)
             for s, _ in chosen if s in NAMED and split[s] == "train"]
    counts = {"train": 0, "heldout": 0, "dropped": 0, "unrendered": 0, "bad_styles": set()}
    out = a.out
    with open(os.path.join(out, "train.tsv"), "w", encoding="utf-8") as ftrain, \
            open(os.path.join(out, "heldout.tsv"), "w", encoding="utf-8") as fheld, \
            concurrent.futures.ProcessPoolExecutor(max_workers=a.jobs) as pool:
        # Processes, not threads: labelling is Python work as much as pandoc's.
        for res in pool.map(work_style, jobs, chunksize=1):
            counts["dropped"] += res["dropped"]
            for why in res["reasons"]:
                if why.startswith(("pandoc", "paragraphs")):
                    counts["bad_styles"].add(res["style"])
                    print(f"make_data: {res['style']}: {why}", file=sys.stderr)
            counts["unrendered"] += res["unrendered"]
            style = res["style"]
            held_render = res["split"] == "heldout"
            if held_render and split[style] == "heldout":
                write_rows(fheld, res["rows"])
                counts["heldout"] += len(res["rows"])
                write_list(os.path.join(out, "heldout"), style, res["lists"]["gen"])
                write_list(os.path.join(out, "heldout", "real"), style, res["lists"]["real"])
            elif not held_render:
                write_rows(ftrain, res["rows"])
                counts["train"] += len(res["rows"])
            if style in NAMED and held_render:
                write_list(os.path.join(out, "heldout", "named"), style, res["lists"]["gen"])
                write_list(os.path.join(out, "heldout", "named", "real"), style, res["lists"]["real"])
    n_train = sum(1 for s, _ in chosen if split[s] == "train")
    print(f"make_data: {n_train} training styles, {len(chosen) - n_train} held out; {counts['train']} training "
          f"references, {counts['heldout']} held-out references, {counts['dropped']} dropped by alignment, "
          f"{counts['unrendered']} in {len(counts['bad_styles'])} styles whose lists are not one paragraph a "
          f"reference; {time.time() - t0:.0f} s", file=sys.stderr)


if __name__ == "__main__":
    main()
