#!/usr/bin/env python3
"""The labeller's training items: reproducible from the seed, well formed, and their journal abbreviations
made as ISO 4 makes them (each word cut or contracted from its own word, in order)."""

import os
import re
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "splitter"))
import varied_items as vi  # noqa: E402


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def contracted_from(short, word):
    """short (without its full stop) is word's first letter and then some of its letters, in order."""
    if not short or short[0].lower() != word[0].lower():
        return False
    rest = iter(word[1:].lower())
    return all(c in rest for c in short[1:].lower())


class ItemsTest(unittest.TestCase):
    def test_the_seed_decides_everything(self):
        self.assertEqual(vi.make_items(1_000_123, 60), vi.make_items(1_000_123, 60))
        a = [it["title"] for it in vi.make_items(1_000_123, 60)]
        b = [it["title"] for it in vi.make_items(1_000_124, 60)]
        self.assertLess(len(set(a) & set(b)), 6)

    def test_every_value_is_trimmed_and_single_spaced(self):
        # A form with an empty slot or a doubled blank would teach the labeller spacing no style prints.
        for seed in range(1_000_000, 1_000_040):
            for item in vi.make_items(seed, 40):
                self.assertTrue(item["title"].strip(), item)
                for s in strings(item):
                    self.assertEqual(s, s.strip(), item["id"])
                    self.assertNotIn("  ", s, item["id"])
                    self.assertNotRegex(s, r"\{\w*\}", item["id"])  # a form's slot left unfilled

    def test_new_vocabularies_reach_the_items(self):
        pools = {"description": set(vi.vp.DESCRIPTIONS), "city": set(vi.vp.ZONE_CITIES)}
        seen = {k: 0 for k in pools}
        state = short_only = 0
        for seed in range(1_000_000, 1_000_030):
            for item in vi.make_items(seed, 40):
                seen["description"] += any(d in item["title"] for d in pools["description"])
                place = item.get("publisher-place", "")
                seen["city"] += any(c == place or place.startswith(c + ",") for c in pools["city"])
                state += bool(re.search(r", ([A-Z]{2}|[A-Z][a-z]*\.)$", place))
                short_only += bool(re.fullmatch(r"(\w+\. )+\w+\.?", item.get("container-title", "")))
        for k, n in seen.items():
            self.assertGreater(n, 20, k)
        self.assertGreater(state, 20)
        self.assertGreater(short_only, 20)


class Iso4Test(unittest.TestCase):
    CASES = [
        ("Journal of Applied Physics", {"J. Appl. Phys.", "J Appl Phys"}),
        ("Proceedings of the American Society of Geomorphology",
         {"Proc. Am. Soc. Geom.", "Proc. Am. Soc. Geomorph.", "Proc Am Soc Geom", "Proc Am Soc Geomorph"}),
        ("Zeitschrift für Kunstgeschichte", None),  # the cut depends on the draw; checked by the rule below
        ("Nature", {None}),  # one word: ISO 4 leaves it whole, and so there is no short form
        ("Acta", {None}),
    ]

    def test_known_names(self):
        m = vi.VariedMaker(5)
        for name, want in self.CASES:
            for _ in range(20):
                got = m.iso4(name)
                if want is not None:
                    self.assertIn(got, want, name)

    def test_each_word_is_contracted_from_its_own(self):
        m = vi.VariedMaker(7)
        checked = 0
        for _ in range(3000):
            item = m.journal()
            full, short = item["container-title"], item.get("container-title-short")
            if short is None:
                continue
            words = [w for w in full.replace(",", "").replace(":", "").split() if w not in vi.ISO4_DROP]
            parts = short.split()
            self.assertEqual(len(parts), len(words), (full, short))
            for part, word in zip(parts, words):
                self.assertTrue(part == word or contracted_from(part.rstrip("."), word), (full, short))
                self.assertLessEqual(len(part.rstrip(".")), len(word), (full, short))
            checked += 1
        self.assertGreater(checked, 500)


if __name__ == "__main__":
    unittest.main()
