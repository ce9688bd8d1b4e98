#!/usr/bin/env python3
"""The round trip of the reference-manager output: items rendered by pandoc's citeproc in the fifteen named
styles, converted back with `quillon255 --format csl-json`, and compared field by field with the items.

Sources: `generated` (scripts/splitter/varied_items.py with seeds no training run uses), `examples` (the
example bibliographies of texlive-bibtex-extra that the labeller was trained on) and `real` (the
held-back bibliographies of check_real.py: measured, never tuned on). Rendering needs pandoc 2.17 and
Debian's citation-style-language-styles; with --lists DIR the lists are read from DIR instead (the
committed fixtures: <source>/<style>.txt, one reference a paragraph, and <source>/items.json).

A field of an item counts only where the rendering prints it (a style that prints no DOI or no place, or
three names and et al., cannot be read back for them). Values are compared after Unicode normalisation,
case folding (styles change the case of titles and names), one form of dashes and quotation marks and
without the marks around them; a given name matches its initials (styles print J. R. for John Ronald);
a family name matches with or without its particles.

    round_trip.py --converter BIN [--sources generated,examples,real] [--items 60] [--styles a,b]
                  [--lists DIR] [--write-lists DIR] [--out DIR] [--json] [--floor F]

--floor F: exit 1 unless every style's F1 over all fields is at least F (the suite's check).
"""

import argparse
import concurrent.futures
import html
import json
import os
import re
import subprocess
import sys
import tempfile
import time
import unicodedata

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "splitter"))

FIELDS = ["family", "given", "year", "title", "container-title", "volume", "issue", "page", "DOI", "URL",
          "publisher", "publisher-place"]
# Seeds of the generated items: apart from make_data's training and held-out ranges.
SEED_BASE = 7_000_000
DASHES = "‐‑‒–—−"
QUOTES = "\"'“”‘’„«»‹›"


def norm(value):
    s = unicodedata.normalize("NFC", str(value))
    s = re.sub(r"<[^>]+>", "", s)  # markup in real items' titles
    for d in DASHES:
        s = s.replace(d, "-")
    for q in QUOTES:
        s = s.replace(q, "'")
    s = s.replace("\u00a0", " ")
    s = re.sub(r"\s+", " ", s).casefold().strip()
    return s.strip(" .,;:'()[]")


def given_words(given):
    """The words of a given name, without particles (von, de) that stand among them; a word of up to three
    capitals and no full stop is initials (JR); a hyphen's small-letter part is no name of its own
    (Min-jun is M.)."""
    out = []
    for w in re.split(r"[\s.]+", unicodedata.normalize("NFC", given)):
        if not w or w.islower():
            continue
        if len(w) <= 3 and w.isupper() and "-" not in w:
            out += list(w.casefold())
            continue
        parts = [p for p in re.split(r"[-‐]", w) if p]
        out += [p.casefold() for i, p in enumerate(parts) if i == 0 or not p[0].islower()]
    return out


def initials(given):
    return [w[0] for w in given_words(given)]


def is_initials(given):
    words = given_words(given)
    return bool(words) and all(len(w) <= 1 for w in words)


def printed(text_norm, value):
    """Whether value stands in the text as words of their own (issue 1 is not the 1 of 1990)."""
    v = norm(value)
    return v != "" and re.search(r"(?<!\w)" + re.escape(v) + r"(?!\w)", text_norm) is not None


def truth_names(item):
    out = []
    for role in ("author", "editor"):
        for p in item.get(role, []):
            if "literal" in p:
                out.append((p["literal"], "", [p["literal"]]))
                continue
            fam = p.get("family", "")
            forms = [fam]
            if p.get("non-dropping-particle"):
                forms = [p["non-dropping-particle"] + " " + fam, fam]
            if p.get("dropping-particle"):
                forms += [p["dropping-particle"] + " " + f for f in list(forms)]
            given = p.get("given", "")
            if p.get("dropping-particle"):
                given = [given, given + " " + p["dropping-particle"]]
            out.append((fam, given, forms))
    return out


def our_names(item):
    out = []
    for role in ("author", "editor"):
        for p in item.get(role, []):
            out.append((p.get("literal", p.get("family", "")), p.get("given", "")))
    return out


def page_norm(page):
    return norm(page).replace(" ", "")


def year_of(item):
    parts = item.get("issued", {}).get("date-parts")
    return str(parts[0][0]) if parts and parts[0] and parts[0][0] is not None else None


def compare(truth, ours, text, counts):
    """Adds (tp, fp, fn) per field for one reference to counts."""
    t = norm(text)

    def add(field, tp, fp, fn):
        c = counts.setdefault(field, [0, 0, 0])
        c[0] += tp
        c[1] += fp
        c[2] += fn

    # Names: only those printed; each of ours matched at most once.
    truths = [n for n in truth_names(truth) if any(printed(t, f) for f in n[2] if norm(f))]
    mine = our_names(ours)
    fam_left = list(mine)
    fam_tp = 0
    matched = []
    for fam, given, forms in truths:
        hit = next((m for m in fam_left if norm(m[0]) in {norm(f) for f in forms}), None)
        if hit is not None:
            fam_left.remove(hit)
            fam_tp += 1
            matched.append(((fam, given), hit))
    add("family", fam_tp, len(mine) - fam_tp, len(truths) - fam_tp)
    def givens(g):
        return g if isinstance(g, list) else [g]
    g_truth = [n for n in truths if givens(n[1])[0] and any(i in t for i in initials(givens(n[1])[0]))]
    g_mine = [m for m in mine if m[1]]
    g_tp = 0
    for (fam, given), hit in matched:
        if not givens(given)[0] or not hit[1]:
            continue
        if any(norm(hit[1]) == norm(g) or (is_initials(hit[1]) and initials(hit[1]) == initials(g))
               for g in givens(given)):
            g_tp += 1
    add("given", g_tp, len(g_mine) - g_tp, len(g_truth) - g_tp)

    def scalar(field, truth_value, our_value, equal=lambda a, b: norm(a) == norm(b), shown=None):
        shown = printed(t, truth_value) if shown is None else shown
        present = truth_value not in (None, "") and shown
        if our_value in (None, ""):
            add(field, 0, 0, 1 if present else 0)
        elif present and equal(truth_value, our_value):
            add(field, 1, 0, 0)
        else:
            add(field, 0, 1, 1 if present else 0)

    y = year_of(truth)
    scalar("year", y, year_of(ours), shown=bool(y) and re.search(r"(?<!\d)" + str(y) + r"(?!\d)", t) is not None)
    for field in ("title", "volume", "issue", "publisher", "publisher-place", "DOI", "URL"):
        scalar(field, truth.get(field), ours.get(field))
    # A style may print the journal's short form (J. Educ.) instead: either counts.
    names = [v for v in (truth.get("container-title"), truth.get("container-title-short")) if v]
    shown = [v for v in names if printed(t, v)]
    scalar("container-title", shown[0] if shown else (names[0] if names else None),
           ours.get("container-title"), lambda a, b: any(norm(v) == norm(b) for v in names),
           shown=bool(shown))
    tp = truth.get("page")
    first = re.split(r"[-–—]", str(tp))[0] if tp else None
    scalar("page", tp, ours.get("page"), lambda a, b: page_norm(a) == page_norm(b),
           shown=bool(first) and norm(first) in t)


def f1(c):
    tp, fp, fn = c
    p = tp / (tp + fp) if tp + fp else 1.0
    r = tp / (tp + fn) if tp + fn else 1.0
    return p, r, (2 * p * r / (p + r) if p + r else 0.0)


# --- rendering ---------------------------------------------------------------------------------------------

def render_style(job):
    style, items = job
    import labelling  # noqa: E402  (pandoc's citeproc, as the labeller's data is made)
    path = os.path.join("/usr/share/citation-style-language/styles", style + ".csl")
    with tempfile.TemporaryDirectory(prefix="round-trip-") as tmp:
        try:
            refs = labelling.render(path, items, tmp, "items")
        except subprocess.CalledProcessError as e:
            return style, None, str(e)[:200]
    return style, refs, None


def source_items(source, count, seed):
    if source == "generated":
        import varied_items  # noqa: E402
        items = []
        per = 30
        for k in range((count + per - 1) // per):
            items += varied_items.make_items(SEED_BASE + seed * 1000 + k, min(per, count - k * per), "h")
        return items
    if source == "examples":
        import make_data  # noqa: E402
        items = make_data.real_items()
        # An even spread over the three files.
        return items[::max(1, len(items) // count)][:count] if count else items
    if source == "real":
        out = tempfile.mkdtemp(prefix="round-trip-real-")
        subprocess.run([sys.executable, os.path.join(HERE, "..", "splitter", "check_real.py"), "--out", out,
                        "--items", str(count or 150), "--seed", "1", "--jobs", "4"], check=True,
                       capture_output=True)
        with open(os.path.join(out, "items.json"), encoding="utf-8") as f:
            return json.load(f)
    raise SystemExit(f"unknown source {source}")


def convert(converter, refs, tmp, name):
    src = os.path.join(tmp, name + ".txt")
    dst = os.path.join(tmp, name + ".json")
    with open(src, "w", encoding="utf-8") as f:
        f.write("\n\n".join(text for _, text in refs) + "\n")
    subprocess.run([converter, "--quiet", "--layout", "flush", "--format", "csl-json", src, dst], check=True)
    with open(dst, encoding="utf-8") as f:
        return json.load(f)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--converter", required=True)
    ap.add_argument("--sources", default="generated,examples,real")
    ap.add_argument("--items", type=int, default=60, help="items per source (0: all examples)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--styles", default=None)
    ap.add_argument("--lists", default=None, help="read rendered lists from here instead of rendering")
    ap.add_argument("--write-lists", default=None, help="write the rendered lists here (fixtures)")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--json", action="store_true")
    ap.add_argument("--floor", type=float, default=None)
    ap.add_argument("--keep", default=None, help="keep the converter's outputs here")
    a = ap.parse_args()
    sys.path.insert(0, os.path.join(HERE, "..", "splitter"))
    import make_data  # noqa: E402
    styles = a.styles.split(",") if a.styles else list(make_data.NAMED)
    t0 = time.time()
    results = {}
    for source in a.sources.split(","):
        if a.lists:
            with open(os.path.join(a.lists, source, "items.json"), encoding="utf-8") as f:
                items = json.load(f)
            rendered = {}
            for style in styles:
                path = os.path.join(a.lists, source, style + ".txt")
                if not os.path.exists(path):
                    continue
                with open(path, encoding="utf-8") as f:
                    blocks = f.read().strip("\n").split("\n\n")
                rendered[style] = [(b.split("\t", 1)[0], b.split("\t", 1)[1]) for b in blocks]
        else:
            items = source_items(source, a.items, a.seed)
            with concurrent.futures.ProcessPoolExecutor(max_workers=a.jobs) as ex:
                rendered = {}
                for style, refs, err in ex.map(render_style, [(s, items) for s in styles]):
                    if refs is None:
                        print(f"{source}/{style}: not rendered ({err})", file=sys.stderr)
                    else:
                        rendered[style] = refs
        if a.write_lists:
            d = os.path.join(a.write_lists, source)
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, "items.json"), "w", encoding="utf-8") as f:
                json.dump(items, f, ensure_ascii=False, indent=0)
                f.write("\n")
            for style, refs in rendered.items():
                with open(os.path.join(d, style + ".txt"), "w", encoding="utf-8") as f:
                    f.write("\n\n".join(f"{i}\t{text}" for i, text in refs) + "\n")
        by_id = {it["id"]: it for it in items}
        with tempfile.TemporaryDirectory(prefix="round-trip-") as tmp:
            for style, refs in rendered.items():
                ours = convert(a.converter, refs, a.keep or tmp, f"{source}-{style}")
                if len(ours) != len(refs):
                    raise SystemExit(f"{source}/{style}: {len(refs)} references, {len(ours)} items")
                counts = {}
                for (ident, text), mine in zip(refs, ours):
                    compare(by_id[ident], mine, text, counts)
                results[(source, style)] = counts
    if a.json:
        print(json.dumps({f"{s}/{st}": {f: dict(zip(("tp", "fp", "fn"), c)) for f, c in counts.items()}
                          for (s, st), counts in results.items()}, indent=1))
    else:
        report(results)
    print(f"round trip: {len(results)} lists, {time.time() - t0:.0f} s", file=sys.stderr)
    if a.floor is not None:
        low = [(k, f1(total(c))[2]) for k, c in results.items() if f1(total(c))[2] < a.floor]
        for (source, style), value in low:
            print(f"{source}/{style}: F1 {value:.3f} below {a.floor}", file=sys.stderr)
        return 1 if low else 0
    return 0


def total(counts):
    return [sum(c[i] for c in counts.values()) for i in range(3)]


def report(results):
    sources = sorted({s for s, _ in results})
    for source in sources:
        print(f"\n### {source}: F1 per field (precision/recall over all styles in the last rows)\n")
        print("| style | " + " | ".join(FIELDS) + " |")
        print("|---" * (len(FIELDS) + 1) + "|")
        sums = {}
        for (s, style), counts in sorted(results.items()):
            if s != source:
                continue
            cells = []
            for field in FIELDS:
                c = counts.get(field, [0, 0, 0])
                for i in range(3):
                    sums.setdefault(field, [0, 0, 0])[i] += c[i]
                cells.append("-" if c[0] + c[2] == 0 else f"{f1(c)[2]:.3f}")
            print(f"| {style} | " + " | ".join(cells) + " |")
        print("| **all: F1** | " + " | ".join(f"**{f1(sums.get(f, [0, 0, 0]))[2]:.3f}**" for f in FIELDS) + " |")
        print("| all: precision | " + " | ".join(f"{f1(sums.get(f, [0, 0, 0]))[0]:.3f}" for f in FIELDS) + " |")
        print("| all: recall | " + " | ".join(f"{f1(sums.get(f, [0, 0, 0]))[1]:.3f}" for f in FIELDS) + " |")


if __name__ == "__main__":
    sys.exit(main())
