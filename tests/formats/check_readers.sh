#!/usr/bin/env bash
# The converter's CSL-JSON, BibTeX and RIS read by the real readers: pandoc's
# citeproc (CSL-JSON and BibTeX as bibliographies), BibTeX and biber, pandoc
# turning the BibTeX back into CSL-JSON, and the tests' strict RIS reader;
# each reads every entry, without an error.
#
#   check_readers.sh CONVERTER RIS_CHECK LISTS...
#
# LISTS: files or directories of lists as the round trip keeps them (one
# reference a paragraph, its item's id and a tab in front of it). Exit 77
# when a reader is not installed.
set -uo pipefail
converter=$1
ris_check=$2
shift 2
for tool in pandoc bibtex biber; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $list: $*" >&2
  failures=$((failures + 1))
}
lists=()
for given in "$@"; do
  if [ -d "$given" ]; then
    while IFS= read -r found; do lists+=("$found"); done < <(find "$given" -name '*.txt' | sort)
  else
    lists+=("$given")
  fi
done
document=$'---\nnocite: "@*"\n---\n'
for list in "${lists[@]}"; do
  # The references without their ids: paragraphs parted by empty lines.
  failed_before=$failures
  sed 's/^[^\t]*\t//' "$list" > "$work/refs.txt"
  count=$(grep -c $'\t' "$list")
  for format in csl-json bibtex ris; do
    "$converter" --quiet --layout flush --format "$format" "$work/refs.txt" "$work/out.$format" ||
      fail "the converter failed for $format"
  done
  # CSL-JSON and BibTeX as pandoc's bibliographies: every entry printed.
  for format in csl-json bibtex; do
    case $format in csl-json) name=out.json ;; bibtex) name=out.bib ;; esac
    cp "$work/out.$format" "$work/$name"
    if ! printf '%s' "$document" |
      pandoc --citeproc --bibliography="$work/$name" -t plain --wrap=none \
        > "$work/rendered.txt" 2> "$work/pandoc.err"; then
      fail "pandoc --citeproc refused $name: $(head -c 300 "$work/pandoc.err")"
    elif [ -s "$work/pandoc.err" ]; then
      fail "pandoc --citeproc warned about $name: $(head -c 300 "$work/pandoc.err")"
    fi
  done
  read_back=$(pandoc -f bibtex -t csljson "$work/out.bib" 2> "$work/pandoc.err" |
    python3 -c 'import json,sys; print(len(json.load(sys.stdin)))') ||
    fail "pandoc -f bibtex refused the file: $(head -c 300 "$work/pandoc.err")"
  [ "$read_back" = "$count" ] || fail "pandoc read $read_back BibTeX entries of $count"
  # BibTeX with every entry cited: warnings (an empty journal) are allowed,
  # errors are not.
  printf '\\citation{*}\n\\bibdata{out}\n\\bibstyle{plain}\n' > "$work/out.aux"
  (cd "$work" && bibtex -terse out > bibtex.out 2>&1)
  status=$?
  if [ "$status" -gt 1 ] || grep -q 'error message' "$work/out.blg"; then
    fail "bibtex: $(grep -B2 -i 'error\|expecting' "$work/out.blg" | head -c 400)"
  fi
  entries=$(grep -c '^\\bibitem' "$work/out.bbl")
  [ "$entries" = "$count" ] || fail "bibtex wrote $entries entries of $count"
  if ! (cd "$work" && biber --tool --quiet --output-file=biber.bib out.bib > biber.out 2>&1); then
    fail "biber: $(grep -m3 ERROR "$work/biber.out")"
  elif grep -q ERROR "$work/biber.out"; then
    fail "biber: $(grep -m3 ERROR "$work/biber.out")"
  fi
  records=$("$ris_check" "$work/out.ris" 2>&1) || fail "RIS: $records"
  [ "$records" = "$work/out.ris: $count records" ] || fail "RIS: $records, not $count"
  [ "$failures" -eq "$failed_before" ] &&
    echo "$list: $count references read by pandoc, bibtex, biber and the RIS reader"
done
[ "$failures" -eq 0 ]
