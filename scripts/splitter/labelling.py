"""Renders items in a style twice and labels every character of each rendered reference.

The first rendering is the text. The second wraps each field value of the items in its own pair of
private-use characters (U+E000 block), so the style's output shows where each field went; the markers are
stripped and the labels carried over to the plain text (directly where the two agree, by a character
alignment where a marker changed what the style did, e.g. a capital it could not see or a number it no
longer took for one). What the items cannot mark is found in the text: the list label, given names and
initials (styles initialise them), role words, the issued and accessed dates.

Label letters (one a character here; make_data.py repeats them per UTF-8 byte):
  L list label  A authors  E editors/translators of a container  D issued date  T title
  C container/collection/event  V volume  I issue  P pages  U publisher  W place  K link  N note  O other
"""

import copy
import difflib
import json
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "styles"))
import check_styles  # noqa: E402

DOCUMENT = "---\nnocite: '@*'\n---\n"

# Each variable gets its own marker pair; several may share a label.
FIELD_LABELS = {
    "title": "T", "title-short": "T", "container-title": "C", "container-title-short": "C",
    "collection-title": "C", "volume-title": "C", "event": "C", "event-title": "C", "publisher": "U",
    "original-publisher": "U", "publisher-place": "W", "original-publisher-place": "W", "event-place": "W",
    "jurisdiction": "W", "volume": "V", "issue": "I", "page": "P", "DOI": "K", "URL": "K", "edition": "N",
    "number": "N", "genre": "N", "note": "N", "annote": "N", "medium": "N", "collection-number": "N",
    "ISBN": "N", "ISSN": "N", "version": "N", "number-of-volumes": "N", "number-of-pages": "N",
    "chapter-number": "N", "original-title": "N", "archive": "N", "archive_location": "N", "status": "D",
}
# Name variables: "a" for the authors, "e" for everyone else (editors, translators, ...); decided later
# whether an "e" stands in the authors' place.
NAME_ROLES = {"author": "a", "editor": "e", "translator": "e", "container-author": "e",
              "collection-editor": "e", "editorial-director": "e", "original-author": "e",
              "reviewed-author": "e", "composer": "a", "director": "a", "interviewer": "a",
              "illustrator": "e", "recipient": "e"}
NAME_PARTS = ("family", "non-dropping-particle", "dropping-particle", "literal")


def _marker_table():
    table, k = {}, 0
    for var, lab in FIELD_LABELS.items():
        table[var] = (chr(0xE000 + 2 * k), chr(0xE001 + 2 * k), lab)
        k += 1
    for var, role in NAME_ROLES.items():
        for part in NAME_PARTS:
            table[(var, part)] = (chr(0xE000 + 2 * k), chr(0xE001 + 2 * k), role)
            k += 1
    return table


MARKERS = _marker_table()
OPEN = {o: lab for o, c, lab in MARKERS.values()}
CLOSE = {c: lab for o, c, lab in MARKERS.values()}


# --- rendering ---------------------------------------------------------------------------------------------

def marked_item(item):
    out = copy.deepcopy(item)
    for var, val in item.items():
        key = MARKERS.get(var)
        if key and isinstance(val, (str, int)):
            out[var] = f"{key[0]}{val}{key[1]}"
        elif var in NAME_ROLES and isinstance(val, list):
            for name in out[var]:
                for part in NAME_PARTS:
                    if isinstance(name.get(part), str) and name[part]:
                        o, c, _ = MARKERS[(var, part)]
                        name[part] = f"{o}{name[part]}{c}"
    return out


def pandoc(style_file, items_file, to):
    cmd = ["pandoc", "--citeproc", "--csl", style_file, "--bibliography", items_file, "-f", "markdown",
           "-t", to, "--wrap=none"]
    return subprocess.run(cmd, input=DOCUMENT, capture_output=True, text=True, check=True, timeout=300).stdout


# Item ids in the order the bibliography lists them, read as the style checker reads them.
entry_ids = check_styles.entry_ids


def render(style_file, items, tmp, name):
    """[(id, paragraph)] in list order, or None when paragraphs and entries do not pair up."""
    path = os.path.join(tmp, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(items, f, ensure_ascii=False)
    text = pandoc(style_file, path, "plain")
    ids = entry_ids(pandoc(style_file, path, "json"))
    refs = text.strip("\n").split("\n\n") if text.strip() else []
    if len(refs) != len(ids) or any(not r.strip() for r in refs):
        return None
    # A few styles break a reference into lines (a block for the names, a line break before the link):
    # a list holds one reference to a paragraph, so its lines are joined by a blank.
    return [(i, r.replace("\n", " ")) for i, r in zip(ids, refs)]


def render_both(style_file, items):
    with tempfile.TemporaryDirectory(prefix="splitter-") as tmp:
        plain = render(style_file, items, tmp, "plain")
        marked = render(style_file, [marked_item(it) for it in items], tmp, "marked")
    return plain, marked


# --- from markers to base labels ---------------------------------------------------------------------------

def strip_markers(marked):
    """The text without markers, and for each character the label of the innermost open marker (or None)."""
    chars, labels, stack = [], [], []
    for ch in marked:
        if ch in OPEN:
            stack.append(OPEN[ch])
        elif ch in CLOSE:
            lab = CLOSE[ch]
            for i in range(len(stack) - 1, -1, -1):
                if stack[i] == lab:
                    del stack[i]
                    break
        else:
            chars.append(ch)
            labels.append(stack[-1] if stack else None)
    return "".join(chars), labels


def carry_labels(src, src_labels, dst):
    """Labels for dst from those of src by a character alignment; (labels, share of dst matched, longest
    unmatched stretch)."""
    if src == dst:
        return list(src_labels), 1.0, 0
    out = [None] * len(dst)
    sm = difflib.SequenceMatcher(None, src, dst, autojunk=False)
    matched, worst = 0, 0
    for op, i1, i2, j1, j2 in sm.get_opcodes():
        if op == "equal":
            out[j1:j2] = src_labels[i1:i2]
            matched += j2 - j1
            continue
        worst = max(worst, j2 - j1, i2 - i1)
        if op == "replace":
            # Spread the source labels over the target stretch (a case change, a dash for a hyphen).
            for j in range(j1, j2):
                out[j] = src_labels[i1 + (j - j1) * (i2 - i1) // (j2 - j1)]
        elif op == "insert":
            left = src_labels[i1 - 1] if i1 > 0 else None
            right = src_labels[i1] if i1 < len(src) else None
            for j in range(j1, j2):
                out[j] = left if left == right else None
    return out, matched / max(1, len(dst)), worst


# --- labels found in the text ------------------------------------------------------------------------------

TOKEN = re.compile(r"\w+|\s+|.", re.UNICODE)
SEPARATOR_WORDS = {"and", "&", "und", "et", "y", "e", "och", "og", "en", "i", "ja", "és", "a", "ve", "и",
                   "with", "mit", "avec", "con", "with", "u"}
SEPARATOR_MARKS = {",", ";", "-", "‐", "…", ".", "/", "–"}
SUFFIX_WORDS = {"jr", "sr", "ii", "iii", "iv", "jnr", "snr"}
ETAL = re.compile(r"[,;]?\s*[\[(]?(?:et\.? al\.?|u\. ?a\.|and others|and colleagues|et coll\.|e\. ?a\.|"
                  r"m\. ?fl\.|i in\.|y otros|e altri|ym\.|ua\.|и др\.|mfl\.|e\. o\.)[\])]?", re.IGNORECASE)
ROLE_RIGHT = re.compile(r"[,;]?\s*[\[(]?(?:eds?|editors?|ed(?:ited)?|hrsg|hgg?|trans|transl|tr|trad|éds?|"
                        r"dirs?|coords?|red|orgs?|übers|comps?|compilers?|translators?|herausgeber(?:in)?|"
                        r"a cura di)\.?(?:\s*(?:and|&|y|et)\s*(?:trans|transl|tr|trad)\.?)?[\])]?(?!\w)",
                        re.IGNORECASE)
ROLE_LEFT = re.compile(r"(?:(?:edited|ed\.|eds\.|translated|trans\.|transl\.|herausgegeben|hrsg\.|hg\.|éd\.|"
                       r"a cura di|edited and translated|übersetzt|übers\.|compiled|comp\.|trad\.|"
                       r"traducido|traduit|dirigé)(?:\s+(?:and\s+translated\s+)?(?:by|von|par|di|de|por|v\.))?"
                       r"\s*)$", re.IGNORECASE)

MONTHS = [
    "january jan januar janvier enero gennaio januari janeiro janeiro stycznia leden tammikuu",
    "february feb februar février febrero febbraio februari fevereiro lutego únor helmikuu",
    "march mar märz mars marzo marzo maart março marca březen maaliskuu mrz",
    "april apr avril abril aprile april abril kwietnia duben huhtikuu",
    "may mai mayo maggio mei maio maja květen toukokuu",
    "june jun juni juin junio giugno juni junho czerwca červen kesäkuu",
    "july jul juli juillet julio luglio juli julho lipca červenec heinäkuu",
    "august aug août agosto agosto augustus agosto sierpnia srpen elokuu",
    "september sep sept septembre septiembre settembre setembro września září syyskuu",
    "october oct oktober octobre octubre ottobre outubro października říjen lokakuu okt",
    "november nov novembre noviembre novembre novembro listopada listopad marraskuu",
    "december dec dezember décembre diciembre dicembre december dezembro grudnia prosinec joulukuu dez déc",
]
MONTH_WORDS = [set(m.split()) for m in MONTHS]
SEASONS = {"spring", "summer", "autumn", "fall", "winter", "frühling", "sommer", "herbst", "printemps", "été",
           "automne", "hiver", "primavera", "verano", "otoño", "invierno"}
UNDATED = re.compile(r"n\.\s?d\.|s\.\s?d\.|o\.\s?J\.|s\.\s?f\.|b\.\s?d\.|no date|sin fecha|sans date|"
                     r"in press|forthcoming|im Druck|sous presse|en prensa|in corso di stampa|undated|"
                     r"ohne Jahr|\bnd\b|n\.d", re.IGNORECASE)
ACCESS_WORDS = re.compile(r"(?:(?:last\s+)?(?:accessed|retrieved|viewed|cited|visited|consulted|zugriff|"
                          r"zugegriffen|abgerufen|abruf|consulté|consultado|consultato|geraadpleegd|hämtad|"
                          r"stand|date of access|access date|dostęp|accès|besucht)(?:\s+(?:on|am|le|el|il|op|"
                          r"den|at|from))?[\s:,]*)$", re.IGNORECASE)
LINK_PREFIX = re.compile(r"(?:https?://(?:dx\.)?doi\.org/|doi\.org/|doi:\s?|DOI:?\s?)$", re.IGNORECASE)


def name_words(item, roles):
    """Casefolded given-name words and initials, and suffixes, of the item's names in roles."""
    words, initials = set(), set()
    for var, role in NAME_ROLES.items():
        if role not in roles:
            continue
        for name in item.get(var, []) or []:
            for w in re.findall(r"\w+", name.get("given", "") or ""):
                words.add(w.casefold())
                initials.add(w[0].casefold())
            for w in re.findall(r"\w+", name.get("suffix", "") or ""):
                words.add(w.casefold())
    return words, initials


def is_given(tok, words, initials):
    f = tok.casefold()
    if f in words or f in SUFFIX_WORDS:
        return True
    if tok.isalpha() and len(tok) <= 4 and tok.isupper() and all(c in initials for c in f):
        return True  # "J" or "JR" (Vancouver's run-together initials)
    return False


def extend_names(text, labels, item):
    """Grows the marked family names over given names, initials, suffixes, separators between names,
    `et al.` and role words; returns labels with "a"/"e" runs."""
    toks = [(m.start(), m.end()) for m in TOKEN.finditer(text)]
    for role in ("a", "e"):
        words, initials = name_words(item, {role} if role == "a" else {"e"})
        kinds = []
        for s, e in toks:
            lab = labels[s]
            tok = text[s:e]
            if lab == role:
                kinds.append("F")
            elif lab is not None:
                kinds.append("X")
            elif tok.isspace() or tok in SEPARATOR_MARKS:
                kinds.append("S")
            elif is_given(tok, words, initials):
                kinds.append("G")  # before the separator words: an initial "A" is not the Italian "a"
            elif tok.casefold() in SEPARATOR_WORDS:
                kinds.append("S")
            else:
                kinds.append("X")
        # A full stop after an initial or a suffix belongs to it.
        for i in range(1, len(toks)):
            if text[toks[i][0]:toks[i][1]] == "." and kinds[i - 1] == "G":
                kinds[i] = "G"
        i = 0
        while i < len(toks):
            if kinds[i] == "X":
                i += 1
                continue
            j = i
            while j < len(toks) and kinds[j] != "X":
                j += 1
            seg = list(range(i, j))
            while seg and kinds[seg[0]] == "S":
                seg.pop(0)
            while seg and kinds[seg[-1]] == "S":
                seg.pop()
            if any(kinds[k] == "F" for k in seg):
                s, e = toks[seg[0]][0], toks[seg[-1]][1]
                s, e = grow_roles(text, labels, s, e)
                for p in range(s, e):
                    if labels[p] is None or labels[p] == role:
                        labels[p] = role
            i = j
    return labels


def grow_roles(text, labels, s, e):
    """Takes in `et al.` and role words right after a name run and `edited by` in front of it."""
    while True:
        m = ETAL.match(text, e) or ROLE_RIGHT.match(text, e)
        if not m or m.end() == e or any(lab is not None for lab in labels[e:m.end()]):
            break
        e = m.end()
    m = ROLE_LEFT.search(text[:s])
    if m and m.start() < s and all(lab is None for lab in labels[m.start():s]):
        s = m.start()
        while s < len(text) and text[s].isspace():
            s += 1
    return s, e


def date_parts(item, var):
    parts = (item.get(var) or {}).get("date-parts")
    if not parts or not parts[0] or not str(parts[0][0]).lstrip("-").isdigit():
        return None
    p = [int(x) for x in parts[0] if str(x).lstrip("-").isdigit()]
    return p + [None] * (3 - len(p))


def find_year(text, labels, year):
    for m in re.finditer(rf"(?<!\d){year}(?!\d)", text):
        if all(labels[p] is None for p in range(m.start(), m.end())):
            e = m.end()
            if e < len(text) and text[e].islower() and text[e].isalpha() and \
                    (e + 1 == len(text) or not text[e + 1].isalpha()):
                e += 1  # the disambiguation letter: 1990a
            return m.start(), e
    return None


def date_token(tok, month, day):
    f = tok.casefold().rstrip(".")
    if month and (f in MONTH_WORDS[month - 1] or f.isdigit() and int(f) == month and len(f) <= 2):
        return True
    if day and re.fullmatch(rf"0?{day}(?:st|nd|rd|th|er|º)?", f):
        return True
    return f in SEASONS


def grow_date(text, labels, s, e, month, day):
    """Takes in the month and day words next to a year, with the marks between them."""
    toks = [(m.start(), m.end()) for m in TOKEN.finditer(text)]
    index = {t[0]: k for k, t in enumerate(toks)}
    if s not in index:
        return s, e
    k0 = index[s]
    k1 = k0
    while k1 + 1 < len(toks) and toks[k1 + 1][1] <= e:
        k1 += 1

    def free(k):
        return all(labels[p] is None for p in range(*toks[k]))

    def step(k, d):
        # Over at most two separating tokens to a date word.
        for gap in (1, 2, 3):
            j = k + d * gap
            if not (0 <= j < len(toks)) or not free(j):
                return None
            tok = text[toks[j][0]:toks[j][1]]
            if date_token(tok, month, day):
                return j
            if not (tok.isspace() or tok in ",.-/–"):
                return None
        return None

    while (j := step(k0, -1)) is not None:
        k0 = j
    while (j := step(k1, 1)) is not None:
        k1 = j
    e = toks[k1][1]
    if e < len(text) and text[e] == "." and text[toks[k1][0]:e].isalpha() and toks[k1][0] != s:
        e += 1  # "Mar." after the year
    return toks[k0][0], e


def label_dates(text, labels, item):
    issued = date_parts(item, "issued")
    if issued:
        hit = find_year(text, labels, issued[0])
        if hit:
            s, e = grow_date(text, labels, *hit, issued[1], issued[2])
            labels[s:e] = ["D"] * (e - s)
    else:
        for m in UNDATED.finditer(text):
            if all(labels[p] is None for p in range(m.start(), m.end())):
                labels[m.start():m.end()] = ["D"] * (m.end() - m.start())
                break
    acc = date_parts(item, "accessed")
    if acc:
        hit = find_year(text, labels, acc[0])
        if hit:
            s, e = grow_date(text, labels, *hit, acc[1], acc[2])
            m = ACCESS_WORDS.search(text[:s])
            if m and all(labels[p] is None for p in range(m.start(), s)):
                s = m.start()
            labels[s:e] = ["N"] * (e - s)


def label_list_number(text, labels, number, letter_behind=False):
    # The number, in its brackets or with its full stop, and a blank behind it; with letter_behind, a
    # closed or full-stopped number is a label with a letter right behind it too (1.H. Velliner,
    # [5]van der Meer).
    m = re.match(rf"\s*([\[(]?{number}[\])]?\.?)(?=\s)", text) or \
        (letter_behind and re.match(rf"\s*([\[(]?{number}(?:[\])]\.?|\.))(?=[^\W\d_])", text))
    if m and all(labels[p] is None for p in range(m.start(1), m.end(1))):
        labels[m.start(1):m.end(1)] = ["L"] * (m.end(1) - m.start(1))


def label_repeated_author(text, labels):
    """A dash that a style prints for the author of the entry before (subsequent-author-substitute)."""
    m = re.match(r"(?:\s*\[?\(?\d+[\])]?\.?\s+)?([—–_-]{2,}|—)(?=[\s.,:])", text)
    if m and all(lab is None for lab in labels[m.start(1):m.end(1)]):
        labels[m.start(1):m.end(1)] = ["a"] * (m.end(1) - m.start(1))


def label_link_prefixes(text, labels):
    for s in range(1, len(text)):
        if labels[s] == "K" and labels[s - 1] is None:
            m = LINK_PREFIX.search(text[:s])
            if m:
                labels[m.start():s] = ["K"] * (s - m.start())


def finish(text, labels):
    """Name runs to A or E (editors standing before the title take the authors' place), the rest O."""
    first_t = next((i for i, lab in enumerate(labels) if lab == "T"), None)
    if first_t is None:
        first_t = next((i for i, lab in enumerate(labels) if lab == "C"), len(labels))
    out = []
    for i, lab in enumerate(labels):
        if lab == "a":
            out.append("A")
        elif lab == "e":
            out.append("A" if i < first_t else "E")
        else:
            out.append(lab or "O")
    return "".join(out)


def label_reference(plain, marked, item, number, min_match=0.9, max_gap=12, letter_behind=False):
    """(labels, None) for one reference, or (None, reason) when the alignment is poor."""
    stripped, base = strip_markers(marked)
    labels, share, worst = carry_labels(stripped, base, plain)
    if share < min_match or worst > max_gap:
        return None, f"alignment {share:.2f}, gap {worst}"
    label_list_number(plain, labels, number, letter_behind)
    label_repeated_author(plain, labels)
    extend_names(plain, labels, item)
    label_dates(plain, labels, item)
    label_link_prefixes(plain, labels)
    return finish(plain, labels), None


# --- fields from labels ------------------------------------------------------------------------------------

QUOTES = "\"'“”‘’„«»‹›"
CLOSING = "”’\"'»›"
# French styles put a no-break or narrow no-break space inside guillemets.
BLANKS = " \u00a0\u202f\u2009"


def expected_fields(text, labels):
    """AUTHOR, YEAR, TITLE, CITATION as the held-out lists expect them, from per-character labels."""
    first_dt = next((i for i, lab in enumerate(labels) if lab in "DT"), None)
    head_end = first_dt if first_dt is not None else 0
    head = "".join(ch for ch, lab in zip(text[:head_end], labels[:head_end]) if lab != "L").strip()
    author, author_end = "", head_end
    if head:
        # What stands in front of the date or title is AUTHOR, names or not.
        author = trim_author(head)
    else:
        for want in "AE":
            idx = [i for i, lab in enumerate(labels) if lab == want]
            if idx:
                author, author_end = text[idx[0]:idx[-1] + 1], idx[-1] + 1
                break
    year, d_end = "", None
    d0 = labels.find("D")
    if d0 >= 0:
        d1 = d0
        while d1 < len(labels) and labels[d1] == "D":
            d1 += 1
        first_t = labels.find("T")
        if first_t < 0 or d0 < first_t:
            # A date in front of the title is YEAR as printed, whole: its D characters with up to two
            # others between them (", " in "2020, March 3"), and a range's second year.
            while True:
                nxt = labels.find("D", d1)
                if nxt < 0 or nxt - d1 > 2 or (first_t >= 0 and nxt > first_t):
                    break
                d1 = nxt
                while d1 < len(labels) and labels[d1] == "D":
                    d1 += 1
            m = re.match(r"[\-\u2010-\u2014/]\d{4}(?!\d)", text[d1:])
            if m:
                d1 += m.end()
            year = text[d0:d1].strip(BLANKS + "()[]")
        else:
            m = re.search(r"(?<!\d)\d{4}(?:[a-z](?![a-z]))?", text[d0:d1])
            year = m.group(0) if m else text[d0:d1].strip()
        d_end = d1
    t_idx = [i for i, lab in enumerate(labels) if lab == "T"]
    title = text[t_idx[0]:t_idx[-1] + 1] if t_idx else ""
    if t_idx:
        rest = text[t_idx[-1] + 1:]
    elif d_end is not None:
        rest = text[d_end:]
    else:
        rest = text[author_end:] if author else text
    citation = rest.lstrip(BLANKS + ".,;:" + CLOSING)
    return {"author": author, "year": year, "title": title, "citation": citation}


def trim_author(s):
    """AUTHOR without what parts it from the date or title: blanks, quotation marks, an opening bracket, an
    empty bracket pair, and the comma, semicolon, colon or lone full stop that the style puts there."""
    previous = None
    while s != previous:
        previous = s
        s = s.strip(BLANKS).rstrip(BLANKS + QUOTES + "([")
        s = re.sub(r"[(\[][" + BLANKS + r"]*[)\]]$", "", s)
        if s.endswith((",", ":", ";")):
            s = s[:-1]
        elif s.endswith(".") and len(s) > 1 and s[-2] in BLANKS + ",":
            s = s[:-1]
    return s
