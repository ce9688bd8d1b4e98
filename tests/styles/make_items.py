#!/usr/bin/env python3
"""Writes CSL-JSON bibliography items for the citation-style corpus.

The seed decides everything: which names, titles, journals and publishers are drawn, and how the shapes
(item types, author counts, name forms, title forms, date forms) are dealt out. Every list of 36 or more
items holds each shape at least once; a different seed gives mostly different words.

Each item carries, besides its CSL fields, nothing the renderer sees: the checker finds the expected fields
in the rendered text from the item's own title and date.

    make_items.py --seed 1 --items 36 > items.json
"""

import argparse
import json
import random
import sys

# --- pools -------------------------------------------------------------------------------------------------

FAMILIES = """
Abbott Achterberg Adebayo Aguilar Ahlberg Akhtar Albrecht Aldana Alfaro Almeida Amato Andersen Antonelli Arai
Arnaud Ashworth Atkinson Auclair Baptiste Barbieri Barrow Bauer Beaumont Becker Bellamy Benedetti Bergstrom
Bianchi Blackwood Bogdan Bonnet Bosch Bradshaw Brennan Brodsky Bruno Buckley Burgess Caldwell Calloway Campos
Carvalho Castellano Chandra Chen Cho Christensen Clarke Colombo Conti Cordero Costa Crane Cruz Dahl Dalton
Dasgupta Delaney Dimitrov Dominguez Drummond Duarte Dubois Eastman Eriksen Esposito Evans Falk Farrell Fiedler
Fischer Fitzgerald Fleming Fontaine Forsberg Fraser Fujita Gallagher Garnier Gaspar Gerber Giordano Goldberg
Goto Greco Grimaldi Gupta Haas Hadley Halvorsen Hamid Hansen Harding Hartmann Hayashi Hedlund Henriksen Hoffmann
Holt Hosseini Hughes Ibrahim Ingram Ishikawa Ivanova Jablonski Jensen Jovanovic Kagame Kalinowski Kapoor Kato
Keller Kimura Kingsley Klein Kovacs Kowalski Krause Kumar Lambert Landry Larsen Laurent Lehmann Leone Lindqvist
Lombardi Lorenz Lund Madsen Maier Mancini Marchetti Marsh Martins Matsumoto Mehta Meyer Mikkelsen Molina
Moreau Morrison Nakamura Navarro Nielsen Nkosi Novak Nowak Oduya Okafor Olsen Ortega Osei Pacheco Park Pereira
Petrov Pham Popescu Quigley Quintero Rahman Ramos Rasmussen Reinholt Ricci Rinaldi Rocha Romano Rossi Saito
Salazar Santoro Sato Schafer Schmidt Serrano Shapiro Silva Sokolov Stavros Steiner Strand Suzuki Takahashi
Tanaka Teixeira Thorsen Tomasi Torres Ueda Urban Valdez Vasquez Vogel Wagner Walsh Watanabe Weber Whitfield
Winther Wolff Yamada Yilmaz Young Zamora Zhang Zimmermann Zou
""".split()

ACCENTED = """
Müller Sørensen Núñez Dvořák Łukasiewicz Ferrão Gonçalves Çelik Şahin Björklund Ødegaard Ångström Jiménez
Lefèvre Hämäläinen Kübler Pérez Żukowski Årnes Štěpánek Fürst Brontë Nováková Bélanger
""".split() + ["Ó Briain", "Ó Súilleabháin", "Ní Bhriain", "Mac Giolla Phádraig"]

APOSTROPHE = ["O’Brien", "O’Neill", "D’Angelo", "O’Connor", "D’Souza", "L’Heureux", "Dell’Acqua", "O’Hara",
              "D’Amico", "O'Sullivan", "D'Alessandro", "N’Diaye"]

PARTICLE_NAMES = [("van der", "Berg"), ("van der", "Meer"), ("van den", "Bosch"), ("van", "Dijk"), ("de", "Vries"),
                  ("de", "Souza"), ("de la", "Cruz"), ("da", "Silva"), ("dos", "Santos"), ("ten", "Brink"),
                  ("van", "Leeuwen"), ("de", "Groot"), ("du", "Plessis"), ("le", "Roux"), ("van der", "Waals"),
                  ("van", "Rijn"), ("de", "Jong"), ("di", "Stefano")]
DROPPING = [("von", "Humboldt"), ("von", "Neumann"), ("von der", "Heide"), ("von", "Richthofen"), ("zu", "Dohna"),
            ("von", "Arnim"), ("von", "Platen")]

SUFFIXES = ["Jr.", "Sr.", "III", "II", "Jr."]

SYLLABLES = """
ka ve lin ner or sk ta ro bel mar sen dor vik ul han tes mo ri ga lo pe dan fel ku sa bro mi tan vel
""".split()

GIVEN = """
Anna Karl Lina Petra Tomas Ingrid Marco Sofia Elena Jonas Miriam David Fatima Hiroshi Yuki Olga Pavel Nadia
Samuel Ruth Leon Clara Felix Ada Oscar Greta Hugo Iris Victor Nora Emil Alma Arjun Priya Chen Mei Kwame Amara
Diego Lucia Rafael Ines Mateo Julia Stefan Eva Henrik Maja Lars Freya Omar Layla Ibrahim Zara Noah Leah Ethan
Grace Adam Hannah Rosa Bruno Carmen Teodor Vera Milan Irena Kenji Aiko Tariq Samira Kofi Ama Rohan Asha Liam
Aoife Ciaran Niamh Magnus Sigrid Pieter Anouk Thijs Femke Jakub Zofia Marek Alena Dmitri Katya Yusuf Elif
""".split() + ["José", "Zoë", "Søren", "Łucja", "François", "Björn", "Renée", "Jürgen", "Ángel", "Thérèse",
               "Jean-Paul", "Anna-Lena", "Marie-Claire", "Hans-Peter", "Li-Wei", "Jae-Won", "Karl M.", "J. R.",
               "Mary Ann", "A. K.", "Seán", "Dara"]

TOPICS = """
gravel sediment rivers estuaries glaciers wetlands aquifers soils forests lakes reefs dunes floodplains
groundwater rainfall drought snowpack permafrost peatlands mangroves tides storms landslides erosion nitrogen
phosphorus carbon salinity wildfires pollinators bees songbirds bats salmon trout frogs beetles grasslands
orchards vineyards wheat rice maize cattle fisheries harbours bridges railways canals roads villages towns
cities schools hospitals clinics libraries museums archives markets factories mills farms households migrants
teachers nurses farmers children elders sleep asthma diabetes hypertension vaccination obesity malaria
tuberculosis influenza dementia depression anxiety literacy poverty housing transport tourism energy solar
wind hydropower batteries copper lithium concrete timber glass textiles pottery coins manuscripts maps
letters diaries sermons ballads festivals dialects newspapers radio elections courts prisons taxes tariffs
lichens mosses ferns orchids fungi termites ants moths butterflies dragonflies eels herring cod oysters mussels
seagrass kelp plankton krill whales seals otters beavers wolves lynx deer bison goats sheep horses donkeys
camels poultry honey olives barley millet sorghum cassava potatoes lentils coffee cocoa tea cotton flax hemp
rubber tobacco sugar salt iron tin zinc nickel cobalt uranium coal peat oil gas hydrogen ammonia cement steel
bricks tiles roofs chimneys wells cisterns terraces hedgerows meadows heaths moors marshes lagoons deltas
fjords caves springs geysers volcanoes earthquakes tsunamis avalanches hailstorms monsoons heatwaves frosts
fog clouds aerosols dust pollen ozone methane nitrates pesticides antibiotics vaccines measles cholera typhoid
leprosy smallpox polio rabies scurvy rickets anaemia migraine epilepsy stroke cancer arthritis glaucoma
cataracts hearing eyesight teeth nutrition breastfeeding midwives pharmacists surgeons dentists paramedics
orphanages almshouses asylums workhouses guilds unions strikes riots pilgrimages monasteries convents
cathedrals chapels mosques synagogues temples shrines cemeteries funerals weddings dowries inheritance
wills deeds charters treaties borders passports customs smuggling piracy shipwrecks lighthouses ferries
tramways bicycles lorries airports pipelines dams sluices windmills watermills forges kilns looms printing
bookbinding typefaces almanacs atlases globes telescopes clocks calendars censuses ledgers receipts banknotes
mortgages pensions wages rents prices famines harvests droughts floods fires plagues
""".split()

ADJECTIVES = """
coastal upland rural urban seasonal ancient modern regional remote northern southern eastern western alpine
tropical arid temperate frozen shallow deep saline fragile resilient hidden forgotten changing emerging early
late informal local global public private small large rapid gradual unequal shared contested
medieval colonial postwar industrial agrarian maritime insular montane riverine boreal subarctic equatorial
volcanic sandy rocky muddy brackish humid windswept wooded treeless terraced flooded drained irrigated
abandoned restored protected degraded managed wild feral invasive native endemic rare common dominant
marginal peripheral central municipal provincial national communal domestic imported exported illicit
seasonal nocturnal migratory sedentary nomadic pastoral mechanised artisanal traditional experimental
""".split()

NOUNS2 = """
patterns trends dynamics responses impacts costs risks limits origins histories networks communities
practices policies methods models records budgets yields losses gains thresholds cycles sources pathways
legacies futures uses abuses meanings boundaries values rhythms archives landscapes economies ecologies
politics geographies inventories measurements estimates baselines signals feedbacks trajectories regimes
""".split()

METHODS = ["a field study", "a meta-analysis", "a randomized trial", "a case study", "a systematic review",
           "a cohort study", "a survey of practice", "a comparative analysis", "a modelling approach",
           "lessons from the past", "an archival study", "new evidence", "a critical review",
           "a ten-year record", "a cross-sectional study", "a pilot study", "an atlas", "a reappraisal",
           "a spatial analysis", "first results", "a long-term experiment", "an oral history",
           "a scoping review", "a national survey", "a controlled experiment", "a mixed-methods study",
           "a century of data", "evidence from parish records", "a remote-sensing study", "a household survey",
           "an ethnography", "a prosopography", "a phylogenetic analysis", "a bibliometric study",
           "a qualitative study", "a retrospective audit", "field notes", "a regional synthesis",
           "an isotope study", "a tree-ring record", "a core-based reconstruction", "a network analysis"]

PLACES = ["Kettle Cove", "Oslo", "Lagos", "Lima", "Hanoi", "Nairobi", "Quebec", "Tasmania", "Patagonia",
          "the Alps", "the Andes", "Bengal", "Sardinia", "Iceland", "Manitoba", "Bavaria", "Yorkshire",
          "Gujarat", "Sonora", "Crete", "Lapland", "the Sahel", "Borneo", "Kerala", "Silesia", "Galicia",
          "Anatolia", "Flanders", "Apulia", "Otago", "Hokkaido", "Mindanao", "Zanzibar", "Cornwall", "Umbria",
          "Jutland", "Bohemia", "Transylvania", "Cape Breton", "the Pampas", "the Outback", "Finnmark",
          "Asturias", "Brittany", "the Ruhr", "Liguria", "Moravia", "Ontario", "Tyrol", "Wessex",
          "Punjab", "Sumatra", "Luzon", "Sichuan", "Yunnan", "Kamchatka", "Siberia", "the Urals", "Georgia",
          "Armenia", "Kurdistan", "Oman", "Yemen", "Eritrea", "Tigray", "Darfur", "Katanga", "Zambia",
          "Malawi", "Natal", "the Karoo", "Namibia", "Madagascar", "Mauritius", "Réunion", "the Azores",
          "Madeira", "the Canaries", "Andalusia", "Catalonia", "Navarre", "Provence", "Alsace", "Lorraine",
          "Savoy", "Piedmont", "Tuscany", "Calabria", "Sicily", "Malta", "Dalmatia", "Bosnia", "Thrace",
          "Macedonia", "Epirus", "Cyprus", "Lebanon", "Galilee", "Sinai", "Nubia", "Fezzan", "the Atlas",
          "Senegal", "Gambia", "Ashanti", "Benin", "Cameroon", "Gabon", "Angola", "Mozambique", "Tanganyika",
          "Uganda", "Rwanda", "Somaliland", "Labrador", "Nunavut", "Yukon", "Alaska", "Oregon", "Nevada",
          "Utah", "Texas", "Oaxaca", "Yucatán", "Chiapas", "Honduras", "Panama", "Colombia", "Amazonia",
          "Bahia", "Paraná", "Uruguay", "Chaco", "Tierra del Fuego", "the Falklands", "Fiji", "Samoa",
          "Tonga", "Vanuatu", "Java", "Bali", "Timor", "New Guinea", "Queensland", "the Kimberley"]

SAINTS = ["St. Louis", "St. Paul", "St. Andrews", "St. Gallen", "St. Helena", "St. Kilda", "Ste. Genevieve",
          "St. John’s", "St. Ives", "St. Moritz"]
ABBREV_PLACES = ["the U.S.", "the U.K.", "Washington, D.C.", "Mt. Hood", "Ft. Collins", "the U.S. Midwest",
                 "Mt. Kenya", "the E.U.", "Pt. Reyes"]

JOURNAL_FIELDS = ["Hydrology", "Limnology", "Geomorphology", "Sedimentology", "Glaciology", "Soil Science",
                  "Coastal Research", "Ecology", "Zoology", "Botany", "Entomology", "Ornithology",
                  "Fisheries Science", "Agronomy", "Forestry", "Epidemiology", "Public Health", "Nursing",
                  "Paediatrics", "Sleep Research", "Rural Studies", "Urban History", "Economic History",
                  "Archaeology", "Linguistics", "Folklore", "Education", "Transport Policy", "Energy Research",
                  "Materials Science", "Applied Geography", "Climate Dynamics", "Environmental Law",
                  "Migration Studies", "Medieval Studies", "Tropical Medicine", "Veterinary Science",
                  "Water Resources", "Small Streams", "Quaternary Science", "Plant Pathology", "Dental Research",
                  "Child Psychology", "Maritime History", "Cartography", "Demography", "Volcanology",
                  "Marine Biology", "Rheumatology", "Musicology"]
ABBREV = {"Hydrology": "Hydrol.", "Limnology": "Limnol.", "Geomorphology": "Geomorphol.", "Ecology": "Ecol.",
          "Zoology": "Zool.", "Botany": "Bot.", "Epidemiology": "Epidemiol.", "Public Health": "Public Health",
          "Sleep Research": "Sleep Res.", "Rural Studies": "Rural Stud.", "Archaeology": "Archaeol.",
          "Education": "Educ.", "Energy Research": "Energy Res.", "Water Resources": "Water Resour.",
          "Small Streams": "Small Streams", "Quaternary Science": "Quat. Sci.", "Marine Biology": "Mar. Biol.",
          "Coastal Research": "Coast. Res.", "Forestry": "For.", "Nursing": "Nurs.",
          "Climate Dynamics": "Clim. Dyn.", "Glaciology": "Glaciol.", "Demography": "Demogr."}
JOURNAL_FORMS = [("Journal of {f}", "J. {a}"), ("Annals of {f}", "Ann. {a}"), ("{f} Letters", "{a} Lett."),
                 ("Review of {f}", "Rev. {a}"), ("Bulletin of the Society for {f}", "Bull. Soc. {a}"),
                 ("{f} Research", "{a} Res."), ("Quarterly Journal of {f}", "Q. J. {a}"),
                 ("International Journal of {f}", "Int. J. {a}"), ("{f} Today", None),
                 ("Advances in {f}", "Adv. {a}"), ("Northern {f}", None), ("{f} and Society", None)]

PUBLISHER_FORMS = ["{fam} & Sons", "{place} University Press", "{fam} House", "{adj_cap} Books",
                   "{fam} Academic", "{place} Scholarly Press", "{fam} and {fam2}", "Institute Press",
                   "{fam} Verlag", "{place} Press"]
CITIES = ["New York", "London", "Berlin", "Amsterdam", "Cambridge, MA", "Oxford", "Paris", "Boston", "Toronto",
          "Sydney", "Cape Town", "Edinburgh", "Chicago", "Leiden", "Uppsala", "Basel", "Kettle Cove",
          "Washington, D.C.", "St. Louis", "Wellington", "Dublin", "Madrid", "Vienna", "Copenhagen", "Montreal",
          "Santiago", "Mumbai", "Singapore", "Nairobi", "Bergen"]
BODIES = ["Geological Survey", "Water Board", "Environment Agency", "Institute of Public Health",
          "Bureau of Statistics", "Ministry of Agriculture", "Forest Service", "Heritage Council",
          "Transport Research Laboratory", "Energy Commission", "Fisheries Directorate", "Health Authority",
          "Meteorological Office", "Coastal Commission", "Census Office", "Board of Education"]
CORPORATE_FIXED = ["U.S. Geological Survey", "World Health Organization", "National Research Council",
                   "European Environment Agency", "U.S. Environmental Protection Agency",
                   "Intergovernmental Panel on Soil and Water", "Royal Society of Kettle Cove",
                   "Centers for Rural Health", "Food and Agriculture Council"]
SITES = ["{topic_cap} Guild", "{place} Herald", "The {adj_cap} {topic_cap} Project", "{topic_cap} Watch",
         "{fam} Lab Notes", "{place} Heritage Trust", "Open {topic_cap} Network"]
GENRES = ["PhD thesis", "Master’s thesis", "Doctoral dissertation", "MSc thesis"]
DOMAINS = ["example.org", "example.net", "data.example.edu", "www.example.com", "archive.example.org"]

# --- shapes ------------------------------------------------------------------------------------------------

# Each shape is dealt once to every list long enough, the rest of the list is drawn from these weights,
# which are roughly those of a real list: mostly journal articles with one to three authors and plain
# titles. The titles whose end nothing in the text marks (a question followed by more, a full stop inside,
# "U.S." at the end) are only dealt once.
TYPES = (["article-journal"] * 12 + ["book"] * 3 + ["chapter"] * 3 + ["report"] * 2 + ["thesis"] +
         ["webpage"] * 2)
AUTHOR_COUNTS = [1] * 8 + [2] * 8 + [3] * 6 + [4] * 4 + [5] * 2 + [6] * 2 + [7, 8, 9, 11, 22]
NAME_FORMS = (["plain"] * 20 + ["particle"] * 3 + ["dropping"] + ["accent"] * 4 + ["suffix"] * 2 +
              ["hyphen"] * 2 + ["apostrophe"] * 2 + ["synthetic"] * 6)
TITLE_FORMS = (["plain"] * 14 + ["subtitle"] * 10 + ["question", "exclaim", "quote_inside", "quote_end",
                                                     "abbrev_place", "saint", "volume", "eg", "doctor",
                                                     "year_in", "year_issued", "number", "range", "long",
                                                     "apostrophe"])
TITLE_FORMS_ONCE = ["question_mid", "inner_stop", "abbrev_end"]

def cap(s):
    return s[:1].upper() + s[1:]


# The first names dealt of a kind: one of each of these before the rest of the pool in random order, so
# that even a short list has a "van der", a "de" and a "von", an Irish name and an umlaut, an O’ name.
HEADS = {
    "particle": [lambda p: p[0].startswith("van"), lambda p: p[0].startswith("d")],
    "dropping": [lambda p: p[0].startswith("von")],
    "accent": [lambda f: f.startswith(("Ó ", "Ní ", "Mac ")), lambda f: any(c in f for c in "äöü")],
    "apostrophe": [lambda f: f.startswith("O")],
}


class Maker:
    def __init__(self, seed):
        self.r = random.Random(seed)
        self.used_titles = set()
        self.decks = {}

    def pick(self, seq):
        return self.r.choice(seq)

    def deal_one(self, kind, pool):
        deck = self.decks.get(kind)
        if not deck:
            deck = list(pool)
            self.r.shuffle(deck)
            if kind not in self.decks:
                heads = [next(x for x in deck if want(x)) for want in HEADS.get(kind, [])]
                deck = heads + [x for x in deck if x not in heads]
            self.decks[kind] = deck
        return deck.pop(0)

    def synthetic_family(self):
        n = self.r.choice([2, 2, 3])
        return cap("".join(self.r.choice(SYLLABLES) for _ in range(n)))

    def given(self):
        return self.pick(GIVEN)

    def person(self, form):
        p = {"family": self.pick(FAMILIES), "given": self.given()}
        if form == "particle":
            part, fam = self.deal_one("particle", PARTICLE_NAMES)
            p["family"], p["non-dropping-particle"] = fam, part
        elif form == "dropping":
            part, fam = self.deal_one("dropping", DROPPING)
            p["family"], p["dropping-particle"] = fam, part
        elif form == "accent":
            p["family"] = self.deal_one("accent", ACCENTED)
        elif form == "suffix":
            p["suffix"] = self.pick(SUFFIXES)
        elif form == "hyphen":
            p["family"] = self.pick(FAMILIES) + "-" + self.pick(FAMILIES)
        elif form == "apostrophe":
            p["family"] = self.deal_one("apostrophe", APOSTROPHE)
        elif form == "synthetic":
            p["family"] = self.synthetic_family()
        return p

    def people(self, count, form):
        # The special form goes to one author (not always the first), the rest are drawn plainly.
        special = self.r.randrange(count) if count <= 3 else self.r.randrange(min(count, 3))
        out = []
        for i in range(count):
            f = form if i == special else self.pick(["plain", "plain", "synthetic", "synthetic", "accent"])
            out.append(self.person(f))
        return out

    def corporate(self):
        if self.r.random() < 0.4:
            return self.pick(CORPORATE_FIXED)
        place = self.pick(PLACES).replace("the ", "")
        return f"{place} {self.pick(BODIES)}"

    def year(self):
        x = self.r.random()
        if x < 0.08:
            return self.r.randint(1850, 1899)
        if x < 0.3:
            return self.r.randint(1900, 1979)
        return self.r.randint(1980, 2024)

    # --- titles ---

    def phrase(self):
        t = self.pick(TOPICS)
        forms = [f"{self.pick(ADJECTIVES)} {t} and their {self.pick(NOUNS2)}",
                 f"{t} in {self.pick(PLACES)}",
                 f"the {self.pick(NOUNS2)} of {self.pick(ADJECTIVES)} {t}",
                 f"{self.pick(ADJECTIVES)} {t} under {self.pick(ADJECTIVES)} {self.pick(TOPICS)}",
                 f"{t}, {self.pick(TOPICS)} and {self.pick(TOPICS)} in {self.pick(PLACES)}",
                 f"{self.pick(NOUNS2)} of {t} across {self.pick(PLACES)}"]
        return self.pick(forms)

    def title(self, form, year, kind):
        for _ in range(100):
            t = self.title_once(form, year, kind)
            if t.lower() not in self.used_titles:
                self.used_titles.add(t.lower())
                return t
        raise RuntimeError("could not draw a fresh title")

    def title_once(self, form, year, kind):
        p = self.phrase
        t1, t2 = self.pick(TOPICS), self.pick(TOPICS)
        if form == "plain":
            return cap(p())
        if form == "subtitle":
            return f"{cap(p())}: {self.pick(METHODS)}"
        if form == "question":
            return self.pick([f"Do {t1} shape {self.pick(ADJECTIVES)} {t2}?",
                              f"Why are {t1} {self.pick(['declining', 'moving', 'changing', 'spreading'])}?",
                              f"Who counts the {t1} of {self.pick(PLACES)}?"])
        if form == "question_mid":
            return self.pick([f"Why do {t1} matter? {cap(self.pick(METHODS))} in {self.pick(PLACES)}",
                              f"Are {t1} {self.pick(ADJECTIVES)}? {cap(p())}",
                              f"What drives {t1}? The case of {self.pick(PLACES)}"])
        if form == "exclaim":
            return self.pick([f"{cap(t1)} at last!", f"Save the {t1}!",
                              f"Not in my {self.pick(['valley', 'harbour', 'street', 'field'])}! {cap(t1)} "
                              f"and {t2}"])
        if form == "quote_inside":
            return self.pick([f"The \"{self.pick(ADJECTIVES)} {t1}\" of {self.pick(PLACES)}",
                              f"Beyond \"{t1}\": {self.pick(METHODS)}",
                              f"\"{cap(t1)} first\" and the {self.pick(NOUNS2)} of {t2}"])
        if form == "quote_end":
            return f"{cap(self.pick(NOUNS2))} of {t1} and the \"{self.pick(ADJECTIVES)} {t2}\""
        if form == "abbrev_place":
            return self.pick([f"{cap(t1)} in {self.pick(ABBREV_PLACES)}: {self.pick(METHODS)}",
                              f"{cap(self.pick(ADJECTIVES))} {t1} of {self.pick(ABBREV_PLACES)} and "
                              f"{self.pick(PLACES)}"])
        if form == "abbrev_end":
            return f"{cap(self.pick(ADJECTIVES))} {t1} and {t2} in the U.S."
        if form == "saint":
            return f"{cap(t1)} of {self.pick(SAINTS)} and its {self.pick(NOUNS2)}"
        if form == "volume":
            return self.pick([f"{cap(t1)} of {self.pick(PLACES)}, Vol. {self.r.randint(2, 9)}: "
                              f"{self.pick(ADJECTIVES)} {t2}",
                              f"Notes on {t1}, No. {self.r.randint(2, 40)}",
                              f"{cap(t1)} and {t2}, pt. {self.r.randint(2, 6)}, ch. {self.r.randint(2, 12)}"])
        if form == "eg":
            return self.pick([f"{cap(self.pick(ADJECTIVES))} {t1}, e.g. {t2}, in {self.pick(PLACES)}",
                              f"{cap(t1)} (i.e. {self.pick(ADJECTIVES)} {t2}) and their {self.pick(NOUNS2)}",
                              f"{cap(t1)} vs. {t2} in {self.pick(PLACES)}"])
        if form == "doctor":
            return f"Dr. {self.pick(FAMILIES)} and the {t1} of {self.pick(PLACES)}"
        if form == "year_in":
            y = self.r.randint(1850, 2023)
            return self.pick([f"Floods of {y} in {self.pick(PLACES)}", f"A {y} survey of {t1}",
                              f"{cap(t1)} between {y} and {y + self.r.randint(5, 60)}",
                              f"The {y // 10 * 10}s {t1} crisis", f"{cap(t1)} in {y}: {self.pick(METHODS)}"])
        if form == "year_issued":
            y = year if isinstance(year, int) else 1990
            return self.pick([f"{cap(t1)} of {y} in {self.pick(PLACES)}", f"The {y} {t1} census",
                              f"{cap(t1)} since {y}"])
        if form == "number":
            return self.pick([f"{self.r.randint(12, 400)} years of {t1} in {self.pick(PLACES)}",
                              f"{cap(t1)} at {self.r.randint(2, 90)} sites: {self.pick(METHODS)}",
                              f"Twelve {t1} and {self.r.randint(3, 99)} {t2}"])
        if form == "range":
            a = self.r.randint(1400, 1800)
            return f"{cap(t1)} and {t2}, {a}-{a + self.r.randint(20, 90)}"
        if form == "long":
            parts = [f"{cap(p())}: {self.pick(METHODS)} of {self.pick(ADJECTIVES)} {t1}"]
            while sum(len(x) for x in parts) < 300:
                parts.append(self.pick([f"with {self.pick(NOUNS2)} of {self.pick(TOPICS)}",
                                        f"the {self.pick(NOUNS2)} of {self.pick(ADJECTIVES)} {self.pick(TOPICS)}",
                                        f"{self.pick(TOPICS)} in {self.pick(PLACES)}",
                                        f"and {self.pick(ADJECTIVES)} {self.pick(TOPICS)} over time"]))
            last = parts[-1][4:] if parts[-1].startswith("and ") else parts[-1]
            return ", ".join(parts[:-1]) + " and " + last
        if form == "inner_stop":
            return self.pick([f"{cap(t1)}. A natural history", f"{cap(t1)}. {cap(t2)}. {cap(self.pick(NOUNS2))}",
                              f"{cap(t1)}. Eine Geschichte"])
        if form == "apostrophe":
            return self.pick([f"Farmers’ {t1} and {t2}", f"The {t1} nobody’s counting",
                              f"{cap(t1)} in {self.pick(FAMILIES)}'s {self.pick(['valley', 'notebooks'])}"])
        raise ValueError(form)

    # --- containers ---

    def journal(self):
        f = self.pick(JOURNAL_FIELDS)
        full, short = self.pick(JOURNAL_FORMS)
        out = {"container-title": full.format(f=f)}
        if short and f in ABBREV and self.r.random() < 0.6:
            out["container-title-short"] = short.format(a=ABBREV[f])
        return out

    def publisher(self):
        fam, fam2 = self.pick(FAMILIES), self.pick(FAMILIES)
        place = self.pick(PLACES).replace("the ", "")
        return self.pick(PUBLISHER_FORMS).format(fam=fam, fam2=fam2, place=place,
                                                 adj_cap=cap(self.pick(ADJECTIVES)))

    def pages(self):
        a = self.r.randint(1, 1400)
        return f"{a}-{a + self.r.randint(3, 40)}"

    def doi(self, year):
        # Some publishers put the year in the DOI (10.1029/2019GL...); most do not.
        if isinstance(year, int) and self.r.random() < 0.25:
            kind = self.pick(["GL", "JB", "WR"])
            return f"10.{self.r.randint(1000, 9999)}/{year}{kind}{self.r.randint(100000, 999999)}"
        letters = "".join(self.r.choice("abcdefghjkmnpqrstuvwxyz") for _ in range(self.r.randint(3, 6)))
        return f"10.{self.r.randint(1000, 9999)}/{letters}.{self.r.randint(100, 9999)}.{self.r.randint(1, 999)}"

    def url(self):
        words = "-".join(self.pick(TOPICS) for _ in range(self.r.randint(1, 3)))
        return f"https://{self.pick(DOMAINS)}/{self.pick(['notes', 'pages', 'reports', 'blog', 'p'])}/{words}"

    def site(self):
        return self.pick(SITES).format(topic_cap=cap(self.pick(TOPICS)), place=self.pick(PLACES).replace("the ", ""),
                                       adj_cap=cap(self.pick(ADJECTIVES)), fam=self.pick(FAMILIES))


def deal(r, pool, n, once=()):
    """n shapes: each distinct shape of pool and once first (as many as n allows), the rest drawn from
    whole shuffled copies of pool, all in random order."""
    out = list(dict.fromkeys(list(pool) + list(once)))
    r.shuffle(out)
    out = out[:n]
    while len(out) < n:
        copy = list(pool)
        r.shuffle(copy)
        out.extend(copy[:n - len(out)])
    r.shuffle(out)
    return out


def make_items(seed, count, shapes=None):
    """count items for seed; with a list as shapes, one (type, authors, name form, title form, date form) per
    item is appended to it."""
    m = Maker(seed)
    r = m.r
    types = deal(r, TYPES, count)
    counts = deal(r, AUTHOR_COUNTS, count)
    names = deal(r, NAME_FORMS, count)
    titles = deal(r, TITLE_FORMS, count, TITLE_FORMS_ONCE)
    # Theses, web pages and reports have few authors (or an institution): give their long author lists to
    # items that keep them.
    for i in range(count):
        if types[i] in ("thesis", "webpage", "report") and counts[i] > 3:
            for j in range(count):
                if types[j] not in ("thesis", "webpage", "report") and counts[j] <= 3:
                    counts[i], counts[j] = counts[j], counts[i]
                    break

    # Date shapes: most items a plain year; a few with month and day, no date, in press, forthcoming.
    dates = ["year"] * count
    def take(kind, want, allowed):
        idx = [i for i in range(count) if dates[i] == "year" and types[i] in allowed]
        r.shuffle(idx)
        for i in idx[:want]:
            dates[i] = kind
    take("nodate", max(1, count // 25), {"webpage"})
    take("nodate", max(1, count // 40), {"thesis", "report", "book"})
    take("inpress", max(1, count // 40), {"article-journal"})
    take("forthcoming", 1 if count >= 30 else 0, {"book", "chapter"})
    take("monthday", max(1, count // 12), {"webpage", "report", "article-journal"})

    items = []
    for i in range(count):
        kind = types[i]
        item = {"id": f"item{i + 1:03d}", "type": kind}
        year = m.year() if kind != "webpage" else r.randint(1998, 2024)
        if dates[i] == "year":
            item["issued"] = {"date-parts": [[year]]}
        elif dates[i] == "monthday":
            item["issued"] = {"date-parts": [[year, r.randint(1, 12), r.randint(1, 28)]]}
        elif dates[i] == "inpress":
            item["issued"] = {"literal": "in press"}
        elif dates[i] == "forthcoming":
            item["issued"] = {"literal": "forthcoming"}
        # "nodate": no issued at all
        if kind == "report" and r.random() < 0.75 or kind == "webpage" and r.random() < 0.2:
            item["author"] = [{"literal": m.corporate()}]
        else:
            n = 1 if kind == "thesis" else min(counts[i], 3) if kind == "webpage" else counts[i]
            item["author"] = m.people(n, names[i])
        tform = titles[i]
        item["title"] = m.title(tform, year if dates[i] in ("year", "monthday") else None, kind)
        if kind == "article-journal":
            item.update(m.journal())
            item["volume"] = str(r.randint(1, 240))
            if r.random() < 0.7:
                item["issue"] = str(r.randint(1, 12))
            if dates[i] != "inpress":
                item["page"] = m.pages()
            if r.random() < 0.75:
                item["DOI"] = m.doi(year)
        elif kind == "book":
            item["publisher"] = m.publisher()
            item["publisher-place"] = m.pick(CITIES)
            if r.random() < 0.15:
                item["edition"] = str(r.randint(2, 5))
            if r.random() < 0.15 and counts[i] <= 3:
                item["editor"] = item.pop("author")
        elif kind == "chapter":
            item["container-title"] = cap(m.phrase())
            item["editor"] = m.people(r.choice([1, 1, 2, 3]), "plain")
            item["publisher"] = m.publisher()
            item["publisher-place"] = m.pick(CITIES)
            item["page"] = m.pages()
        elif kind == "report":
            item["publisher"] = m.corporate() if r.random() < 0.5 else m.publisher()
            item["publisher-place"] = m.pick(CITIES)
            if r.random() < 0.6:
                item["number"] = f"{m.pick(['OF', 'TR', 'WP', 'No'])}-{r.randint(1, 99)}-{r.randint(1, 999)}"
            if r.random() < 0.3:
                item["URL"] = m.url()
        elif kind == "thesis":
            item["genre"] = m.pick(GENRES)
            item["publisher"] = f"University of {m.pick(PLACES).replace('the ', '')}"
            item["publisher-place"] = m.pick(CITIES)
        elif kind == "webpage":
            item["container-title"] = m.site()
            item["URL"] = m.url()
            item["accessed"] = {"date-parts": [[2024, r.randint(1, 12), r.randint(1, 28)]]}
        items.append(item)
        if shapes is not None:
            shapes.append([kind, len(item.get("author", item.get("editor", []))), names[i], tform, dates[i]])

    # Year letters: a second item by the same single author in the same year (1990a, 1990b), and a third by
    # the same author in another year (a repeated author that some styles replace by a dash).
    # Only items whose author has no special form give theirs up, so that every form stays in the list.
    singles = [it for i, it in enumerate(items) if len(it.get("author", [])) == 1 and "family" in it["author"][0]
               and "date-parts" in it.get("issued", {}) and it["type"] != "webpage"
               and names[i] in ("plain", "synthetic")]
    pairs = max(1, count // 30)
    for a, b in zip(singles[0:2 * pairs:2], singles[1:2 * pairs:2]):
        b["author"] = [dict(a["author"][0])]
        b["issued"] = {"date-parts": [[a["issued"]["date-parts"][0][0]]]}
    if len(singles) > 2 * pairs:
        c = singles[2 * pairs]
        c["author"] = [dict(singles[0]["author"][0])]
    return items


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--items", type=int, default=36)
    ap.add_argument("-o", "--output", help="file to write (default: standard output)")
    ap.add_argument("--shapes", action="store_true", help="print how often each shape was dealt, not the items")
    a = ap.parse_args()
    shapes = []
    items = make_items(a.seed, a.items, shapes)
    if a.shapes:
        for col, name in enumerate(["type", "authors", "name form", "title form", "date form"]):
            counts = {}
            for s in shapes:
                counts[s[col]] = counts.get(s[col], 0) + 1
            print(f"{name:11}", ", ".join(f"{k} {v}" for k, v in sorted(counts.items(), key=lambda kv: str(kv[0]))))
        return
    text = json.dumps(items, ensure_ascii=False, indent=1) + "\n"
    if a.output:
        with open(a.output, "w", encoding="utf-8") as f:
            f.write(text)
    else:
        sys.stdout.write(text)


if __name__ == "__main__":
    main()
