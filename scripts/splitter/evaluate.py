#!/usr/bin/env python3
"""Scores a converter on the held-out lists that make_data.py wrote.

For every <style>.txt in --lists (with its <style>.expected beside it) the converter runs as
`BIN --layout flush refs.txt out.csv` in a scratch directory; each record is judged against its expected
AUTHOR, YEAR, TITLE (TITLE1 + TITLE2) and CITATION with the edge normalisation of tests/styles/check_styles.py.
A record with other than five fields is wrong in every field. References longer than the converter reads
(1020 bytes) are left out of the list before the run, and counted.

Prints per style the references, the share with all four fields right and each field's share; then the
median style, the share of styles at 90 % or more, the styles below 50 %, the same per style family, and the
styles whose references mostly have no title (a low score there says little about the splitter).

    evaluate.py --converter build/test/converter/quillon255 --lists build/splitter-data/heldout [--json]
"""

import argparse
import glob
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "styles"))
import check_styles  # noqa: E402

STYLE_DIR = "/usr/share/citation-style-language/styles"
FIELDS = check_styles.FIELDS
MAX_BYTES = 1020


def style_family(style):
    path = os.path.join(STYLE_DIR, style + ".csl")
    if not os.path.isfile(path):
        return "unknown"
    with open(path, encoding="utf-8") as f:
        m = re.search(r'citation-format="([a-z-]+)"', f.read())
    return m.group(1) if m else "unknown"


YEAR = re.compile(r"(?<![0-9A-Za-z])(18|19|20)\d\d(?!\d)")
ABBREVIATIONS = {"al", "jr", "sr", "inc", "ltd", "co", "corp", "st", "dr", "ed", "eds", "hrsg", "no", "vol", "pp"}


def looks_year_comma(ref):
    """Roughly the converter's test for the year-comma form, written apart from it: the first year behind a
    list label is followed by its comma, stands in no bracket, and no sentence ends in front of it. It only
    sorts the styles for the report."""
    ref = re.sub(r"^\s*(\[\d+\]|\d+[.)])\s+", "", ref)
    m = YEAR.search(ref)
    if not m:
        return False
    end = m.end()
    if end < len(ref) and ref[end].islower() and not (end + 1 < len(ref) and ref[end + 1].isalpha()):
        end += 1
    if end >= len(ref) or ref[end] != "," or (m.start() > 0 and ref[m.start() - 1] in "(["):
        return False
    head = ref[:m.start()]
    if re.search(r"\s[\"“‘«„]", head):
        return False
    for w in re.finditer(r"([^\s,]+)[.?!]\s", head):
        word = w.group(1)
        if w.group(0)[-2] in "?!":
            return False
        if len(word) > 1 and "." not in word and word.lower() not in ABBREVIATIONS:
            return False
    return True


def read_list(directory, style):
    with open(os.path.join(directory, style + ".txt"), encoding="utf-8") as f:
        refs = f.read().strip("\n").split("\n\n")
    with open(os.path.join(directory, style + ".expected"), encoding="utf-8") as f:
        wants = [dict(zip(FIELDS, line.rstrip("\n").split("\t"))) for line in f]
    if len(refs) != len(wants):
        raise SystemExit(f"evaluate: {style}: {len(refs)} references but {len(wants)} expected lines")
    return refs, wants


def run_converter(converter, refs):
    with tempfile.TemporaryDirectory(prefix="splitter-eval-") as tmp:
        with open(os.path.join(tmp, "refs.txt"), "w", encoding="utf-8") as f:
            f.write("\n\n".join(refs) + "\n")
        subprocess.run([converter, "--layout", "flush", "refs.txt", "out.csv"], cwd=tmp, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, timeout=120, check=True)
        with open(os.path.join(tmp, "out.csv"), "rb") as f:
            return check_styles.parse_records(f.read())


def judge_style(converter, directory, style):
    refs, wants = read_list(directory, style)
    kept = [(r, w) for r, w in zip(refs, wants) if len(r.encode("utf-8")) <= MAX_BYTES]
    skipped = len(refs) - len(kept)
    records = run_converter(converter, [r for r, _ in kept]) if kept else []
    results = []
    for i, (ref, want) in enumerate(kept):
        got = check_styles.got_fields(records[i]) if i < len(records) else None
        ok = {k: got is not None and check_styles.edge(got[k]) == check_styles.edge(want[k]) for k in FIELDS}
        results.append({"ref": ref, "want": want, "got": got, "ok": ok})
    n = len(results)
    pct = lambda c: round(100.0 * c / n, 1) if n else 0.0  # noqa: E731
    return {"style": style, "family": style_family(style), "references": n, "skipped": skipped,
            "all": pct(sum(all(r["ok"].values()) for r in results)),
            **{k: pct(sum(r["ok"][k] for r in results)) for k in FIELDS},
            "no_title": n > 0 and sum(not w["title"] for _, w in kept) > n / 2,
            "year_comma": n > 0 and sum(looks_year_comma(r) for r, _ in kept) > n / 2,
            "results": results}


def summarise(rows):
    alls = [r["all"] for r in rows]
    if not alls:
        return {"styles": 0}
    return {"styles": len(rows), "median": round(statistics.median(alls), 1),
            "at_90": round(100.0 * sum(a >= 90 for a in alls) / len(alls), 1),
            "below_50": sorted(r["style"] for r in rows if r["all"] < 50)}


def print_report(rows, summary, by_family, skipped):
    w = max([5] + [len(r["style"]) for r in rows])
    head = f"{'style':{w}} {'family':12} {'N':>4} {'all 4':>6} {'AUTHOR':>7} {'YEAR':>6} {'TITLE':>6} {'CITAT.':>7}"
    print(head)
    print("-" * len(head))
    for r in rows:
        flag = "  (mostly no title)" if r["no_title"] else ""
        print(f"{r['style']:{w}} {r['family']:12} {r['references']:>4} {r['all']:>6} {r['author']:>7} "
              f"{r['year']:>6} {r['title']:>6} {r['citation']:>7}{flag}")
    print(f"\n{summary['styles']} styles: median {summary.get('median')} % all four right, "
          f"{summary.get('at_90')} % of styles at 90 % or more, {len(summary.get('below_50', []))} below 50 %"
          f"; {skipped} references over {MAX_BYTES} bytes skipped")
    if summary.get("below_50"):
        print("  below 50 %: " + ", ".join(summary["below_50"]))
    for fam, s in sorted(by_family.items()):
        print(f"  {fam:12} {s['styles']:>4} styles: median {s['median']} %, {s['at_90']} % at 90 % or more, "
              f"{len(s['below_50'])} below 50 %")
    flagged = [r["style"] for r in rows if r["no_title"]]
    if flagged:
        print("styles that print no title for most items: " + ", ".join(flagged))
    year_comma = [r["style"] for r in rows if r["year_comma"]]
    if year_comma:
        print("year-comma styles (split by the year-comma rules, the title ending at its first colon): "
              + ", ".join(year_comma))
    rest = summarise([r for r in rows if not r["no_title"] and not r["year_comma"]])
    if rest["styles"]:
        print(f"the other {rest['styles']} styles: median {rest['median']} %, {rest['at_90']} % at 90 % or more, "
              f"{len(rest['below_50'])} below 50 %" + (": " + ", ".join(rest["below_50"]) if rest["below_50"] else ""))


def print_failures(rows, limit):
    shown = 0
    for r in rows:
        for res in r["results"]:
            if shown >= limit:
                return
            if all(res["ok"].values()):
                continue
            shown += 1
            print(f"\n[{r['style']}] {res['ref']}")
            for k in FIELDS:
                got = repr(res["got"][k]) if res["got"] else "(no five-field record)"
                print(f" {'  ' if res['ok'][k] else '! '}{k:8} got  {got}")
                if not res["ok"][k]:
                    print(f"   {'':8} want {res['want'][k]!r}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--converter", required=True)
    ap.add_argument("--lists", required=True, help="directory of <style>.txt and <style>.expected")
    ap.add_argument("--json", action="store_true", help="print the scores as JSON")
    ap.add_argument("--show-failures", type=int, default=0, metavar="N", help="print the first N wrong records")
    a = ap.parse_args()
    converter = os.path.abspath(a.converter)
    styles = sorted(os.path.basename(p)[:-4] for p in glob.glob(os.path.join(a.lists, "*.txt")))
    if not styles:
        sys.exit(f"evaluate: no <style>.txt in {a.lists}")
    rows = [judge_style(converter, a.lists, s) for s in styles]
    summary = summarise(rows)
    families = sorted({r["family"] for r in rows})
    by_family = {f: summarise([r for r in rows if r["family"] == f]) for f in families}
    skipped = sum(r["skipped"] for r in rows)
    if a.json:
        slim = [{k: v for k, v in r.items() if k != "results"} for r in rows]
        labelled = summarise([r for r in rows if not r["no_title"] and not r["year_comma"]])
        print(json.dumps({"lists": a.lists, "converter": a.converter, "styles": slim, "summary": summary,
                          "labelled_styles": labelled, "by_family": by_family, "skipped": skipped}, indent=1,
                         ensure_ascii=False))
    else:
        print_report(rows, summary, by_family, skipped)
    if a.show_failures:
        print_failures(rows, a.show_failures)


if __name__ == "__main__":
    main()
