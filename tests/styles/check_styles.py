#!/usr/bin/env python3
"""Measures the converter on reference lists rendered in real citation styles.

For each style the items of make_items.py are rendered by pandoc's citeproc into a flush-left list (one
reference per paragraph), the converter is run on the list, and each record is judged against the fields
that the rendered reference and its item say it should have:

  AUTHOR    the rendered author list: for author-date styles the text in front of the date (without the blank
            and bracket in front of it); for numbered styles the text between the list label and the title
  YEAR      author-date: the date as rendered (inside its brackets, or up to the full stop behind it), `n.d.`
            and the like included; numbered: the item's year where it first stands after the title, empty
            when the reference shows none
  TITLE     the item's title where it stands in the reference (found case-insensitively, quotation marks and
            dashes of any kind), compared with TITLE1 + TITLE2
  CITATION  everything after the title and the punctuation that closes it

Fields are compared exactly, except at their edges: blanks, surrounding quotation marks, one trailing comma and
then one trailing full stop are stripped from both sides first.

    check_styles.py --converter build/test/converter/quillon255 [--seed 7] [--items 60] [--show-failures]
    check_styles.py --write-fixtures tests/data/styles --seed 1 --items 36
"""

import argparse
import concurrent.futures
import csv
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_items  # noqa: E402

STYLE_DIR = "/usr/share/citation-style-language/styles"
DEFAULT_STYLES = ["apa", "harvard-cite-them-right", "american-geophysical-union", "springer-basic-author-date",
                  "chicago-author-date", "council-of-science-editors-author-date", "elsevier-harvard",
                  "vancouver", "american-medical-association", "nature", "ieee"]
# The fixtures add a style with the year before a comma, the layout the converter was first made for.
FIXTURE_STYLES = DEFAULT_STYLES + ["the-geological-society-of-america"]
DOCUMENT = "---\nnocite: '@*'\n---\n"
QUOTES = "\"'“”‘’„«»"
DASHES = "-‐‑–—"
FIELDS = ("author", "year", "title", "citation")


class Unjudgeable(Exception):
    pass


# --- rendering ---------------------------------------------------------------------------------------------

def style_path(style):
    path = style if style.endswith(".csl") else os.path.join(STYLE_DIR, style + ".csl")
    if not os.path.isfile(path):
        sys.exit(f"check_styles: no style file {path}")
    return path


def style_kind(path):
    with open(path, encoding="utf-8") as f:
        m = re.search(r'citation-format="([a-z-]+)"', f.read())
    return "numbered" if m and m.group(1) == "numeric" else "author-date"


def pandoc(style_file, items_file, to):
    cmd = ["pandoc", "--citeproc", "--csl", style_file, "--bibliography", items_file, "-f", "markdown",
           "-t", to, "--wrap=none"]
    return subprocess.run(cmd, input=DOCUMENT, capture_output=True, text=True, check=True).stdout


def entry_ids(ast_json):
    """Item ids in the order the bibliography lists them."""
    ids = []

    def walk(node):
        if isinstance(node, dict):
            if node.get("t") == "Div":
                ident = node["c"][0][0]
                if ident.startswith("ref-"):
                    ids.append(ident[4:])
                    return
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)

    walk(json.loads(ast_json)["blocks"])
    return ids


def render(style_file, items_file):
    """[(item id, reference text)] in list order, and the rendered list as pandoc wrote it."""
    text = pandoc(style_file, items_file, "plain")
    ids = entry_ids(pandoc(style_file, items_file, "json"))
    refs = [r for r in text.strip("\n").split("\n\n")]
    if len(refs) != len(ids) or any("\n" in r or not r.strip() for r in refs):
        raise RuntimeError(f"{style_file}: {len(refs)} paragraphs for {len(ids)} bibliography entries")
    return list(zip(ids, refs)), text


# --- expected fields ---------------------------------------------------------------------------------------

def title_regex(title):
    parts = []
    for i, ch in enumerate(title):
        if ch in QUOTES:
            # A style may move a full stop or comma inside a closing quotation mark ("Big One.").
            parts.append(("" if i == 0 else "[.,]?") + "[" + re.escape(QUOTES) + "]")
        elif ch in DASHES:
            parts.append("[" + re.escape(DASHES) + "]")
        elif ch.isspace():
            parts.append(r"\s+")
        else:
            parts.append(re.escape(ch))
    edge_start = r"(?<!\w)" if title[0].isalnum() else ""
    edge_end = r"(?!\w)" if title[-1].isalnum() else ""
    return re.compile(edge_start + "".join(parts) + edge_end, re.IGNORECASE)


def issued_year(item):
    parts = item.get("issued", {}).get("date-parts")
    return parts[0][0] if parts else None


def date_regex(item):
    issued = item.get("issued", {})
    year = issued_year(item)
    if year is not None:
        return re.compile(rf"(?<![0-9A-Za-z]){year}(?![0-9])")
    if "literal" in issued:
        return re.compile(re.escape(issued["literal"]), re.IGNORECASE)
    return re.compile(r"n\.d\.|no date|[Uu]ndated")


def mask_links(text):
    """The text with URLs and DOIs blanked out, so that a year inside them is not taken for the item's."""
    pat = r"https?://\S+|\bdoi:\s?\S+|\b10\.\d{4,9}/\S+"
    return re.sub(pat, lambda m: "#" * len(m.group(0)), text, flags=re.IGNORECASE)


def trim_author(s):
    s = s.rstrip(" " + QUOTES)
    return s[:-1].rstrip() if s.endswith(",") else s


def expected_fields(kind, item, text):
    tm = title_regex(item["title"]).search(text)
    if not tm:
        raise Unjudgeable(f"title not found: {item['title']!r}")
    title = text[tm.start():tm.end()]
    citation = text[tm.end():].lstrip(" ”’\"'.,;:")
    head = text[:tm.start()]
    if kind == "numbered":
        lm = re.match(r"(\[\d+\]|\d+\.)\s+", text)
        if not lm:
            raise Unjudgeable("no list label")
        author = trim_author(head[lm.end():])
        year = ""
        y = issued_year(item)
        if y is not None:
            ym = re.compile(rf"(?<![0-9A-Za-z]){y}[a-z]?(?![0-9A-Za-z])").search(mask_links(text), tm.end())
            if ym:
                year = ym.group(0)
        else:
            # An undated item: the style's word for it, where it prints one, is YEAR.
            ym = re.compile(r"n\.d\.|no date|in press|forthcoming", re.IGNORECASE).search(text, tm.end())
            if ym:
                year = ym.group(0)
    else:
        dm = date_regex(item).search(head)
        if not dm:
            # Some styles print nothing at all for an item without a date.
            author, year = trim_author(head), ""
        elif dm.start() > 0 and text[dm.start() - 1] in "([":
            close = text.find(")" if text[dm.start() - 1] == "(" else "]", dm.start())
            if close < 0 or close > tm.start():
                raise Unjudgeable("unclosed bracket around the date")
            between = text[close + 1:tm.start()]
            if between.strip(" .,:;" + QUOTES):
                raise Unjudgeable(f"text between date and title: {between!r}")
            author, year = trim_author(text[:dm.start() - 1]), text[dm.start():close]
        else:
            year = text[dm.start():tm.start()].rstrip(" " + QUOTES)
            if year.endswith((".", ",")) and not year.endswith("n.d."):
                year = year[:-1]
            if len(year) > 30:
                raise Unjudgeable(f"date runs far: {year!r}")
            author = trim_author(text[:dm.start()])
    out = {"author": author, "year": year, "title": title, "citation": citation}
    for k, v in out.items():
        if "\t" in v or "\n" in v:
            raise Unjudgeable(f"{k} holds a tab or line end")
    return out


# --- judging -----------------------------------------------------------------------------------------------

def edge(s):
    """A field without what may differ at its edges: blanks, quotation marks, and the comma and full stop
    that end it (an author list "Orsk, K.M.," before a year keeps or drops either)."""
    s = s.strip().strip(QUOTES).strip()
    for mark in ",.":
        if s.endswith(mark):
            s = s[:-1].strip().strip(QUOTES).strip()
    return s


def parse_records(data):
    text = data.decode("utf-8", errors="replace")
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [next(csv.reader([line])) if line else [] for line in lines]


def got_fields(record):
    if len(record) != 5:
        return None
    return {"author": record[0], "year": record[1], "title": record[2] + record[3], "citation": record[4]}


def alnum(s):
    return "".join(ch for ch in s if ch.isalnum())


def text_kept(kind, ref, record):
    """Every letter and digit of the reference is in some field, in order (the list label apart). A year
    taken from behind the title stands in CITATION too, and counts there: YEAR is then left out. Which
    rule made the record does not go by the style's kind (a numbered list may give the year in
    brackets, an author-date style a quoted title with the year behind it, a style of either kind a list
    label), so either form is kept."""
    del kind  # the converter does not know the style's kind either
    got = alnum("".join(record))
    got_without_year = alnum("".join(record[:1] + record[2:])) if len(record) == 5 and record[1] else None
    for text in (ref, re.sub(r"^\s*(\[\d+\]|\d+[.)])\s+", "", ref)):
        if alnum(text) in (got, got_without_year):
            return True
    return False


def run_converter(converter, list_text):
    with tempfile.TemporaryDirectory(prefix="styles-") as tmp:
        with open(os.path.join(tmp, "refs.txt"), "w", encoding="utf-8") as f:
            f.write(list_text)
        subprocess.run([converter], input=b"refs.txt\nout.dat\n2xx", cwd=tmp, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=60, check=True)
        with open(os.path.join(tmp, "OUT.DAT"), "rb") as f:
            return f.read()


def check_style(style, items, items_file, converter):
    path = style_path(style)
    kind = style_kind(path)
    entries, list_text = render(path, items_file)
    by_id = {it["id"]: it for it in items}
    expected = []
    for ident, ref in entries:
        try:
            expected.append(expected_fields(kind, by_id[ident], ref))
        except Unjudgeable as e:
            raise RuntimeError(f"{style}: cannot judge {ident}: {e}\n  {ref}") from None
    for ident, ref in entries:
        if len(ref.encode("utf-8")) > 1020:
            print(f"check_styles: {style} {ident} is longer than the converter reads (1020 bytes)", file=sys.stderr)
    records = parse_records(run_converter(converter, list_text)) if converter else []
    results = judge(kind, [ident for ident, _ in entries], [ref for _, ref in entries], expected, records)
    for r in results:
        r["type"] = by_id[r["id"]]["type"]
    return {"style": style, "kind": kind, "list": list_text, "records": len(records), "results": results}


def judge(kind, idents, refs, wants, records):
    results = []
    for i, (ident, ref, want) in enumerate(zip(idents, refs, wants)):
        record = records[i] if i < len(records) else []
        got = got_fields(record)
        ok = {k: got is not None and edge(got[k]) == edge(want[k]) for k in FIELDS}
        results.append({"id": ident, "ref": ref, "want": want, "record": record, "ok": ok,
                        "five": got is not None, "kept": text_kept(kind, ref, record)})
    return results


def check_fixture(style, directory, converter):
    """Judges the converter on a committed list and its expected fields, without rendering anything."""
    with open(os.path.join(directory, style + ".txt"), encoding="utf-8") as f:
        list_text = f.read()
    with open(os.path.join(directory, style + ".expected"), encoding="utf-8") as f:
        wants = [dict(zip(FIELDS, line.rstrip("\n").split("\t"))) for line in f]
    refs = list_text.strip("\n").split("\n\n")
    if len(refs) != len(wants):
        raise RuntimeError(f"{style}: {len(refs)} references but {len(wants)} expected lines")
    # The judging needs no style file (the list and its fields are committed); its kind is only reported,
    # and only where the styles are installed.
    installed = os.path.join(STYLE_DIR, style + ".csl")
    kind = style_kind(installed) if os.path.isfile(installed) else "not installed"
    records = parse_records(run_converter(converter, list_text))
    idents = [f"#{i + 1}" for i in range(len(refs))]
    return {"style": style, "kind": kind, "list": list_text, "records": len(records),
            "results": judge(kind, idents, refs, wants, records)}


def summary(res):
    rs = res["results"]
    n = len(rs)
    pct = lambda c: round(100.0 * c / n, 1) if n else 0.0  # noqa: E731
    return {"style": res["style"], "kind": res["kind"], "references": n, "records": res["records"],
            "all": pct(sum(all(r["ok"].values()) for r in rs)),
            **{k: pct(sum(r["ok"][k] for r in rs)) for k in FIELDS},
            "five_fields": pct(sum(r["five"] for r in rs)), "text_kept": pct(sum(r["kept"] for r in rs)),
            "by_type": by_type(rs)}


def by_type(rs):
    """[references, all four right] for each item type (known only when the list was rendered here)."""
    out = {}
    for r in rs:
        if "type" in r:
            n = out.setdefault(r["type"], [0, 0])
            n[0] += 1
            n[1] += all(r["ok"].values())
    return out


def print_table(sums):
    w = max([5] + [len(s["style"]) for s in sums])
    head = (f"{'style':{w}} {'N':>4} {'all 4':>6} {'AUTHOR':>7} {'YEAR':>6} {'TITLE':>6} {'CITAT.':>7} "
            f"{'5 fld':>6} {'kept':>6}")
    print(head)
    print("-" * len(head))
    for s in sums:
        print(f"{s['style']:{w}} {s['references']:>4} {s['all']:>6} {s['author']:>7} {s['year']:>6} "
              f"{s['title']:>6} {s['citation']:>7} {s['five_fields']:>6} {s['text_kept']:>6}")


def print_by_type(sums):
    print("\nall four right, by item type:")
    for s in sums:
        cells = [f"{t} {ok}/{n}" for t, (n, ok) in sorted(s["by_type"].items())]
        print(f"  {s['style']}: " + ", ".join(cells))


def print_failures(res):
    for r in res["results"]:
        if all(r["ok"].values()):
            continue
        print(f"\n[{res['style']}] {r['id']}: {r['ref']}")
        got = got_fields(r["record"])
        if got is None:
            print(f"   record has {len(r['record'])} fields: {r['record']!r}")
        for k in FIELDS:
            mark = "  " if r["ok"][k] else "! "
            g = repr(got[k]) if got else "-"
            print(f" {mark}{k:8} got  {g}")
            if not r["ok"][k]:
                print(f"   {'':8} want {r['want'][k]!r}")


def write_fixtures(results, directory, items):
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "items.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(items, ensure_ascii=False, indent=1) + "\n")
    for res in results:
        with open(os.path.join(directory, res["style"] + ".txt"), "w", encoding="utf-8") as f:
            f.write(res["list"])
        with open(os.path.join(directory, res["style"] + ".expected"), "w", encoding="utf-8") as f:
            for r in res["results"]:
                f.write("\t".join(r["want"][k] for k in FIELDS) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--converter", help="converter binary to run (quillon255 or quillon254)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--items", type=int, default=60, help="number of items to render (default 60)")
    ap.add_argument("--styles", help="comma-separated style names or .csl paths (default: eleven common styles; "
                    "with --write-fixtures or --fixtures also one with the year before a comma)")
    ap.add_argument("--show-failures", action="store_true", help="list every wrong record with its expected fields")
    ap.add_argument("--json", action="store_true", help="print the summary as JSON instead of a table")
    ap.add_argument("--by-type", action="store_true", help="also count the references all right per item type")
    ap.add_argument("--write-fixtures", metavar="DIR", help="write <style>.txt, <style>.expected and items.json")
    ap.add_argument("--fixtures", metavar="DIR", help="judge the committed lists in DIR instead of rendering")
    a = ap.parse_args()
    if not a.converter and not a.write_fixtures:
        ap.error("give --converter, --write-fixtures, or both")
    if a.fixtures and (a.write_fixtures or not a.converter):
        ap.error("--fixtures needs --converter and no --write-fixtures")
    converter = os.path.abspath(a.converter) if a.converter else None
    if a.styles:
        styles = a.styles.split(",")
    else:
        styles = FIXTURE_STYLES if a.write_fixtures or a.fixtures else DEFAULT_STYLES
    items = make_items.make_items(a.seed, a.items)
    with tempfile.TemporaryDirectory(prefix="styles-items-") as tmp, \
            concurrent.futures.ThreadPoolExecutor(max_workers=6) as pool:
        if a.fixtures:
            results = list(pool.map(lambda s: check_fixture(s, a.fixtures, converter), styles))
        else:
            items_file = os.path.join(tmp, "items.json")
            with open(items_file, "w", encoding="utf-8") as f:
                json.dump(items, f, ensure_ascii=False)
            results = list(pool.map(lambda s: check_style(s, items, items_file, converter), styles))
    if a.write_fixtures:
        write_fixtures(results, a.write_fixtures, items)
    if not converter:
        return
    sums = [summary(r) for r in results]
    source = f"lists in {a.fixtures}" if a.fixtures else f"seed {a.seed}, {a.items} items"
    if a.json:
        print(json.dumps({"source": source, "converter": a.converter, "styles": sums}, indent=1))
    else:
        print(f"{source}, converter {a.converter}")
        print_table(sums)
        if a.by_type and not a.fixtures:
            print_by_type(sums)
    if a.show_failures:
        for r in results:
            print_failures(r)


if __name__ == "__main__":
    main()
