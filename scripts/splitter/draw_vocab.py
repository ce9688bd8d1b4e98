#!/usr/bin/env python3
"""Draws the word pools of vocab_pools.py from text on a Debian system that is no bibliography.

Real reference lists have far more words than generated ones: titles of every field and language, journals,
publishers and places by the thousand. This draws, with a fixed seed, from

- the package lists (`apt-cache dumpavail`, /var/lib/dpkg/status): short descriptions, which read like titles
  (`GNU C library: shared libraries`), first sentences of the long descriptions of installed packages, and
  the words of both;
- the word lists of `wamerican`, `wngerman`, `wfrench`, `wspanish`, `witalian` and `wportuguese`
  (/usr/share/dict): words of six languages, the English names of fields (`-ology`, `-ics`, ...) and
  capitalised English words (names of people and places);
- tzdata (/usr/share/zoneinfo): cities of the time zones and country names.

and writes them out as vocab_pools.py, so that the training items do not depend on what is installed. Run
again only to change the pools (it needs apt's lists and those packages):

    draw_vocab.py > scripts/splitter/vocab_pools.py
"""

import collections
import random
import re
import subprocess
import sys

SEED = 26
DICTS = {"en": "american-english", "de": "ngerman", "fr": "french", "es": "spanish", "it": "italian",
         "pt": "portuguese"}
# Descriptions that say nothing but the package's role.
BORING = re.compile(r"transitional|dummy|debug symbols|documentation for|development files|header files|"
                    r"metapackage|meta-package|virtual package|\(.*(dbg|dev)\)|^lib|^python3? |^ruby |^perl |"
                    r"^node\.?js |^golang|^rust |^haskell |^ocaml |^r |^php |^tcl |^lua |^emacs |"
                    r"module for |bindings for |plugin for |plugins for |data files|architecture-independent|"
                    r"shared librar|static librar|binary package|fonts?-", re.I)


def packages():
    text = subprocess.run(["apt-cache", "dumpavail"], capture_output=True, text=True, check=True).stdout
    # apt's lists carry short descriptions only; dpkg's status has the long ones of installed packages.
    with open("/var/lib/dpkg/status", encoding="utf-8") as f:
        text += "\n\n" + f.read()
    short, long_first = [], []
    for block in text.split("\n\n"):
        # Nothing of the TeX and bibliography packages: their texts name bibliographic material.
        if (re.search(r"^Package: .*(texlive|bib|cite|csl|zotero)", block, re.M | re.I)
                or re.search(r"bibliograph|citation", block, re.I)):
            continue
        m = re.search(r"^Description: (.*)\n((?: .*\n?)*)", block, re.M)
        if not m:
            continue
        short.append(m.group(1).strip())
        body = " ".join(line.strip() for line in m.group(2).splitlines() if line.strip() != ".")
        first = re.match(r"(.+?[a-z]{3}\.)(?: |$)", body)
        if first:
            long_first.append(first.group(1))
    return short, long_first


def titles(short):
    out = set()
    for d in short:
        d = d.strip().rstrip(".")
        if not 18 <= len(d) <= 90 or BORING.search(d) or not re.fullmatch(r"[\w ,:;()'’&/+.-]+", d):
            continue
        # Most read as titles once the first letter is a capital.
        out.add(d[0].upper() + d[1:])
    return sorted(out)


def sentences(long_first):
    out = set()
    for s in long_first:
        words = s.split()
        if (6 <= len(words) <= 22 and not re.search(r"https?:|www\.|\bthis package\b|\bpackage\b|@|[<>{}|$]", s, re.I)
                and re.fullmatch(r"[A-Z][\w ,:;()'’&/+.-]+", s)):
            out.add(s)
    return sorted(out)


def words_of(texts, minimum=4):
    count = collections.Counter()
    for t in texts:
        for w in re.findall(r"[A-Za-z][a-z]+", t):
            if len(w) >= minimum and w.islower():
                count[w] += 1
    # Words that several descriptions use, not the names of single programs.
    return sorted(w for w, n in count.items() if n >= 3)


def dictionary(lang):
    with open(f"/usr/share/dict/{DICTS[lang]}", encoding="utf-8") as f:
        return [w.strip() for w in f if w.strip() and "'" not in w and not w.strip().isupper()]


def zones():
    cities, regions = set(), set()
    with open("/usr/share/zoneinfo/zone1970.tab", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#"):
                continue
            parts = line.split("\t")[2].strip().split("/")
            if parts[0] in ("Etc",):
                continue
            cities.add(parts[-1].replace("_", " "))
    with open("/usr/share/zoneinfo/iso3166.tab", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#"):
                regions.add(line.split("\t")[1].strip())
    return sorted(cities), sorted(regions)


def sample(r, pool, n):
    return sorted(r.sample(pool, min(n, len(pool))))


def emit(name, values, comment):
    print(f"# {comment}")
    print(f"{name} = [")
    line = ""
    for v in values:
        item = repr(v) + ","
        if line and len(line) + 1 + len(item) > 112:
            print("    " + line)
            line = ""
        line = f"{line} {item}" if line else item
    if line:
        print("    " + line)
    print("]")
    print()


def main():
    r = random.Random(SEED)
    short, long_first = packages()
    cities, countries = zones()
    en = dictionary("en")
    lower_en = [w for w in en if w.islower() and w.isalpha() and 4 <= len(w) <= 14]
    proper_en = [w for w in en if w[0].isupper() and w[1:].islower() and w.isalpha() and 4 <= len(w) <= 12]
    fields = [w for w in lower_en if re.search(r"(ology|onomy|graphy|ometry|istry|ysis|iatry|ineering|"
                                               r"matics|physics|onics|etics|nomics|ecture|icine)$", w)]
    print('"""Word pools for varied_items.py, drawn by draw_vocab.py (seed %d) from text on a Debian system that is no'
          % SEED)
    print("bibliography: package descriptions, the word lists of six languages, tzdata's cities and countries.")
    print('Written out so that the training items are the same wherever they are made."""')
    print()
    print("# flake8: noqa")
    print()
    emit("DESCRIPTIONS", sample(r, titles(short), 1400), "short descriptions of packages: title-like phrases")
    emit("SENTENCES", sample(r, sentences(long_first), 300), "first sentences of packages' long descriptions")
    emit("DESC_WORDS", sample(r, words_of(short + long_first), 1500), "words of those descriptions")
    emit("WORDS_EN", sample(r, lower_en, 1500), "English words (wamerican)")
    emit("PROPER_EN", sample(r, proper_en, 800), "capitalised English words: names of people and places")
    emit("FIELDS_EN", sample(r, fields, 400), "names of fields and subjects (wamerican)")
    for lang in ("de", "fr", "es", "it", "pt"):
        words = [w for w in dictionary(lang) if w.isalpha() and 4 <= len(w) <= 16]
        if lang == "de":
            nouns = [w for w in words if w[0].isupper()]
            emit("NOUNS_DE", sample(r, nouns, 700), "German nouns (wngerman)")
            words = [w for w in words if w.islower()]
        emit(f"WORDS_{lang.upper()}", sample(r, [w for w in words if w.islower()], 500),
             f"{lang} words (/usr/share/dict/{DICTS[lang]})")
    emit("ZONE_CITIES", cities, "cities of tzdata's time zones")
    emit("COUNTRIES", countries, "tzdata's country names")


if __name__ == "__main__":
    sys.exit(main())
