#!/usr/bin/env python3
"""Varied CSL-JSON items for training and scoring the reference labeller.

Builds on tests/styles/make_items.py (its pools, its dealing of shapes, its Maker), and widens it where the
labeller needs more than the style checks do: every item kind of a real list (journal articles, books,
chapters, edited books, institutional reports with report numbers, theses, conference papers, web pages,
newspaper articles), corporate authors, 12 to 25 authors, undated and in-press items, names from many
languages, and title words drawn from several pools and languages, so that a model cannot learn the words
of one small list. make_items.py itself is left as it is: the committed fixtures depend on its output.

    varied_items.py --seed 1000 --items 40 > items.json
"""

import argparse
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "styles"))
import make_items as mi  # noqa: E402
from make_items import cap  # noqa: E402

# --- wider pools -------------------------------------------------------------------------------------------

FAMILIES_WORLD = """
Wang Li Zhang Liu Chen Yang Huang Zhao Wu Zhou Xu Sun Ma Zhu Hu Guo He Lin Luo Gao Kim Lee Park Choi Jung Kang
Cho Yoon Jang Lim Nguyen Tran Le Pham Hoang Phan Vu Dang Bui Do Sato Suzuki Takahashi Tanaka Watanabe Ito
Yamamoto Nakamura Kobayashi Kato Yoshida Yamada Sasaki Yamaguchi Matsumoto Inoue Kimura Hayashi Shimizu Singh
Sharma Patel Reddy Iyer Nair Menon Banerjee Chatterjee Mukherjee Bose Rao Joshi Desai Kulkarni Pillai Agarwal
Khan Hussain Ahmed Ali Rahman Qureshi Siddiqui Chaudhry Okonkwo Adeyemi Balogun Mensah Owusu Asante Mwangi
Otieno Kamau Njoroge Diallo Traoré Keita Ndiaye Mbeki Dlamini Zulu Banda Phiri Haile Tesfaye Girma Bekele
Kowalczyk Wiśniewski Wójcik Kamiński Lewandowski Zieliński Szymański Dąbrowski Novák Svoboda Dvořáková
Černý Procházka Kučera Horváth Nagy Tóth Szabó Kiss Varga Molnár Papadopoulos Georgiou Nikolaidis
Karagiannis Oikonomou Virtanen Korhonen Mäkinen Nieminen Mäkelä Heikkinen Koskinen Järvinen Johansson
Andersson Karlsson Nilsson Eriksson Larsson Olsson Persson Svensson Gustafsson Hansen Johansen Pedersen
Kristiansen Jóhannsdóttir Sigurðsson Guðmundsdóttir Ivanov Smirnov Kuznetsov Popov Vasiliev Petrova Sokolova
Shevchenko Bondarenko Kovalenko Tkachenko Yılmaz Kaya Demir Şahin Çelik Aydın Öztürk Arslan Doğan Kılıç
García Fernández González Rodríguez López Martínez Sánchez Pérez Gómez Martín Jiménez Ruiz Hernández Díaz
Moreno Muñoz Álvarez Romero Alonso Gutiérrez Navarro Torres Domínguez Vázquez Ramos Gil Ramírez Serrano
Blanco Suárez Molina Morales Ortega Delgado Castro Ortiz Rubio Marín Sanz Iglesias Núñez Medina Garrido
Silva Santos Ferreira Pereira Oliveira Costa Rodrigues Martins Jesus Sousa Fernandes Gonçalves Gomes Lopes
Marques Alves Almeida Ribeiro Pinto Carvalho Teixeira Moreira Correia Mendes Nunes Soares Vieira Monteiro
Rossi Russo Ferrari Esposito Bianchi Romano Colombo Ricci Marino Greco Bruno Gallo Conti Costa Giordano
Mancini Rizzo Lombardi Moretti Barbieri Fontana Santoro Mariani Rinaldi Caruso Ferrara Galli Martini Leone
Martin Bernard Thomas Petit Robert Richard Durand Dubois Moreau Laurent Simon Michel Lefebvre Leroy Roux
David Bertrand Morel Fournier Girard Bonnet Dupont Lambert Fontaine Rousseau Vincent Muller Lefèvre Faure
Mercier Blanc Guérin Boyer Garnier Chevalier François Legrand Gauthier Perrin Robin Clément Morin Nicolas
Müller Schmidt Schneider Fischer Weber Meyer Wagner Becker Schulz Hoffmann Schäfer Koch Bauer Richter Klein
Wolf Schröder Neumann Schwarz Zimmermann Braun Krüger Hofmann Hartmann Lange Schmitt Werner Krause Meier
Lehmann Köhler Herrmann König Walter Mayer Huber Kaiser Fuchs Peters Lang Scholz Möller Weiß Jung Hahn
Jansen Janssen Visser Smit Meijer Bakker Mulder Bos Vos Peters Hendriks Dekker Brouwer Dijkstra Smits
Murphy Kelly Walsh Byrne Ryan Doyle McCarthy Gallagher Doherty Kennedy Lynch Murray Quinn Moore McLaughlin
MacLeod MacDonald McArthur MacKenzie McGregor Campbell Stewart Robertson Thomson Anderson Scott Reid Ross
Smith Johnson Williams Brown Jones Miller Davis Wilson Taylor Clark Lewis Walker Hall Allen Wright King
Hill Green Adams Baker Nelson Carter Mitchell Roberts Turner Phillips Parker Evans Edwards Collins Stewart
Cohen Levi Friedman Katz Rosenberg Goldstein Shapiro Mizrahi Peretz Haddad Khoury Nasser Saleh Mansour
Abdullah Hassan Mahmoud Farouk Karimi Hosseini Moradi Rezaei Jafari Tehrani Ahmadi Sadeghi Ebrahimi
Kaur Gill Sandhu Grewal Dhillon Bhattacharya Ghosh Sen Dutta Chakraborty Saha Das Roy Kapoor Malhotra
""".split()

PARTICLES_WORLD = [("van", "Gogh"), ("van den", "Broek"), ("van 't", "Hoff"), ("ter", "Horst"), ("de", "Wit"),
                   ("de la", "Fuente"), ("del", "Río"), ("de los", "Santos"), ("da", "Costa"), ("do", "Nascimento"),
                   ("dos", "Reis"), ("di", "Giovanni"), ("della", "Porta"), ("lo", "Presti"), ("le", "Goff"),
                   ("du", "Bois"), ("de", "Beauvoir"), ("al-", "Rashid"), ("el-", "Amin"), ("bin", "Abdullah"),
                   ("van der", "Linden"), ("de", "Haan"), ("la", "Rosa"), ("dal", "Bosco"), ("ten", "Cate")]
DROPPING_WORLD = [("von", "Weizsäcker"), ("von", "Braun"), ("von der", "Leyen"), ("zu", "Guttenberg"),
                  ("von", "Hayek"), ("von", "Mises"), ("de", "Tocqueville")]
SUFFIXES_WORLD = ["Jr.", "Sr.", "II", "III", "IV", "Jr", "Jnr."]

GIVEN_WORLD = """
Wei Fang Jing Min Lei Yan Tao Ming Hui Xin Jun Hao Yu Ji-ho Min-jun Seo-yeon Ha-eun Thanh Minh Huong Linh
Haruto Yui Sota Hina Ren Aoi Takeshi Naoko Rahul Ananya Vikram Lakshmi Sanjay Deepa Arvind Kavya Imran Ayesha
Bilal Zainab Chinedu Ngozi Oluwaseun Folake Kwabena Akosua Wanjiru Otieno Amadou Fatoumata Thabo Nomvula
Tadesse Meseret Katarzyna Piotr Małgorzata Tomasz Agnieszka Jiří Tereza Ondřej László Zsófia Gábor Eszter
Dimitrios Eleni Georgios Maria Mikko Aino Juha Riikka Erik Astrid Lars Ingrid Nils Sigrún Guðrún Einar
Aleksandr Natalia Sergei Tatiana Oksana Taras Mehmet Ayşe Mustafa Zeynep Carlos Lucía Javier Pilar Alejandro
Marta Joaquim Beatriz João Inês Giuseppe Francesca Alessandro Giulia Pierre Camille Mathieu Élodie Jean
Sophie Wolfgang Ursula Klaus Birgit Jürgen Sabine Jan Femke Daan Sanne Siobhán Cormac Eilidh Angus James
Mary Robert Patricia Michael Linda William Barbara Richard Susan Joseph Jessica Yosef Miriam Avraham Rivka
Karim Leila Reza Shirin Farid Nasrin Harpreet Gurpreet Arjun Ishaan Debashis Sunita Priyanka
""".split() + ["Jean-Pierre", "Marie-Hélène", "Karl-Heinz", "Hans-Jürgen", "Ana María", "José Luis",
               "María José", "Xiao-Ming", "Jae-hyun", "Anne-Marie", "Jean-Baptiste", "Eva-Maria", "Luiz Inácio",
               "John Paul", "Mary Kate", "T. S.", "J. R. R.", "W. E. B.", "H. G.", "C. S.", "R. K.", "E. M.",
               "Ü.", "Ł.", "Ö. F."]

# Title words of several fields and languages: real lists mix medicine, computing, law, history and more,
# and often titles in German, French, Spanish, Italian or Dutch.
POOLS_EN = {
    "computing": """compilers parsers databases caches kernels schedulers networks protocols routers
        firewalls browsers spreadsheets algorithms heuristics graphs trees hashing encryption signatures
        certificates containers microservices interpreters debuggers garbage-collectors filesystems
        transactions queries indexes tokenizers embeddings transformers classifiers regressions ontologies
        simulations robots drones sensors microcontrollers smartphones wearables chatbots""".split(),
    "medicine": """biomarkers cytokines antibodies macrophages lymphocytes tumours metastases stents
        catheters sepsis pneumonia hepatitis cirrhosis fractures osteoporosis allergies eczema psoriasis
        insulin statins anticoagulants opioids anaesthesia transplants dialysis biopsies mammography
        ultrasound endoscopy vaccines adolescents neonates caregivers outpatients inpatients""".split(),
    "law": """contracts torts statutes constitutions treaties tribunals sanctions injunctions patents
        copyrights trademarks liability negligence arbitration mediation sentencing parole asylum
        citizenship sovereignty jurisdiction precedents ordinances regulations compliance""".split(),
    "humanities": """novels sonnets elegies epics sagas chronicles hymns operas sonatas symphonies
        frescoes altarpieces icons engravings woodcuts photographs films memoirs autobiographies
        travelogues pamphlets broadsides periodicals translations dialects grammars lexicons myths
        rituals kinship masculinities femininities empires republics revolutions monarchies diasporas""".split(),
    "physics": """neutrinos quarks muons photons phonons plasmons superconductors semiconductors lasers
        magnetars pulsars quasars galaxies nebulae exoplanets comets asteroids meteorites spectra
        isotopes catalysts polymers nanotubes graphene perovskites alloys ceramics colloids foams""".split(),
    "economics": """markets auctions tariffs subsidies inflation unemployment wages pensions mortgages
        bonds equities derivatives banks cooperatives startups monopolies cartels supply-chains exports
        remittances microfinance inequality productivity innovation procurement budgets""".split(),
}
ADJ_EN = """robust scalable efficient adaptive distributed concurrent probabilistic stochastic nonlinear
    linear optimal approximate Bayesian empirical theoretical clinical chronic acute paediatric geriatric
    randomised longitudinal comparative constitutional criminal civil fiscal monetary cultural literary
    visual baroque romantic modernist socialist liberal feminist postcolonial quantum thermal optical
    magnetic elastic porous crystalline amorphous molecular cellular genetic epigenetic microbial viral
    digital virtual automated interactive open secure fair transparent""".split()
HEADS_EN = ["Towards", "Rethinking", "Revisiting", "Understanding", "Measuring", "Modelling", "Mapping",
            "Governing", "Teaching", "Reading", "Writing", "Designing", "Predicting", "Explaining", "Managing",
            "On", "Notes on", "A note on", "Essays on", "Studies in", "Perspectives on", "Beyond", "After",
            "Against", "Before", "Between", "Inside", "Living with", "Learning from", "Making sense of"]

FOREIGN = {
    "de": (["Die Entwicklung der {n}", "Zur Geschichte der {n} in {p}", "Untersuchungen über {n}",
            "{N} und {n2}: eine Bestandsaufnahme", "Über die {n} im {p}", "Beiträge zur Kenntnis der {n}",
            "Neue Befunde zu {n} und {n2}", "Handbuch der {n}", "Die {n} im Wandel der Zeit"],
           "Flussauen Gletscher Wälder Städte Dörfer Handwerker Bauern Klöster Burgen Kirchen Mühlen Brücken "
           "Eisenbahnen Sprachen Mundarten Schulen Krankenhäuser Gesetze Verträge Märkte Münzen Handschriften "
           "Urkunden Moore Böden Seen Küsten Vögel Käfer Pilze Flechten".split(),
           ["Bayern", "Sachsen", "Westfalen", "Tirol", "Schwarzwald", "Rheinland", "Mittelalter", "Harz",
            "Ruhrgebiet", "Elsass"]),
    "fr": (["Les origines de la {n} en {p}", "Histoire des {n} de {p}", "Étude sur les {n} et les {n2}",
            "La {n} au XIXe siècle", "Essai sur les {n}", "Recherches sur les {n} de {p}",
            "Les {n} : enjeux et perspectives", "Pour une histoire des {n}", "Le rôle des {n} dans la société"],
           "pêche forêts rivières villes paroisses abbayes corporations marchés écoles hôpitaux lois coutumes "
           "chansons langues patois vignobles moulins routes ponts ports glaciers tourbières oiseaux".split(),
           ["Bretagne", "Provence", "Normandie", "Québec", "Wallonie", "Savoie", "Gascogne", "Lorraine",
            "Picardie", "Auvergne"]),
    "es": (["La evolución de los {n} en {p}", "Historia de los {n} de {p}", "Estudio de los {n} y las {n2}",
            "Los {n}: una revisión", "Aproximación a los {n} en {p}", "¿Por qué cambian los {n}?",
            "El papel de los {n} en la sociedad"],
           "ríos bosques pueblos mercados puertos caminos conventos gremios cultivos suelos lagos humedales "
           "aves peces hospitales leyes".split(),
           ["Andalucía", "Castilla", "Galicia", "Chile", "México", "Perú", "Aragón", "Navarra", "Cuba",
            "Colombia"]),
    "it": (["Storia dei {n} in {p}", "Le origini dei {n} di {p}", "Studi sui {n} e sulle {n2}",
            "I {n} nel Medioevo", "Contributo alla conoscenza dei {n}", "Per una storia dei {n}"],
           "fiumi boschi borghi mercati porti monasteri comuni dialetti vigneti mulini castelli affreschi "
           "codici archivi".split(),
           ["Toscana", "Sicilia", "Veneto", "Lombardia", "Puglia", "Umbria", "Liguria", "Sardegna"]),
    "nl": (["De geschiedenis van de {n} in {p}", "Over {n} en {n2}", "Een onderzoek naar {n} in {p}",
            "De {n} van {p}: een overzicht"],
           "dijken polders molens kerken steden grachten veenweiden rivieren vogels scholen".split(),
           ["Holland", "Zeeland", "Friesland", "Vlaanderen", "Brabant", "Limburg", "Groningen"]),
    "pt": (["A história dos {n} em {p}", "Estudo sobre os {n} e as {n2}", "Os {n} do {p}: uma revisão"],
           "rios engenhos quilombos portos mercados conventos solos florestas".split(),
           ["Brasil", "Minho", "Alentejo", "Açores", "Bahia", "Pernambuco"]),
}

PRODUCTS = ["Windows 3.1", "Python 3", "MS-DOS 6.22", "Unix System V", "TeX 3.14", "Fortran 77", "C++20",
            "Java SE 8", "IPv6", "HTTP/2", "Web 2.0", "Industry 4.0", "COVID-19", "H1N1", "SARS-CoV-2",
            "ISO 9001", "Basel III", "Apollo 11", "Mark II", "Catch-22", "Area 51", "Vatican II",
            "PM2.5", "CO2", "5G", "Mac OS X", "OS/2 Warp", "Linux 2.6", "Route 66", "G20"]
ENDINGS = ["Inc.", "Ltd.", "Co.", "etc.", "et al.", "U.S.A.", "n.s.", "Vol. 2", "Part 3", "No. 4", "ca. 1900",
           "A.D. 800", "B.C.", "p.m.", "Jr.", "Esq.", "vs. Jones", "II", "IV"]
ACRONYMS = ["NATO", "UNESCO", "GIS", "DNA", "RNA", "MRI", "HIV", "GDP", "NGO", "EU", "UN", "WHO", "IMF",
            "OECD", "NASA", "CERN", "AI", "IoT", "LiDAR", "CRISPR", "PCR", "fMRI", "ESG", "SME"]
BRACKETS = ["[Review of {t}]", "{t} [in German]", "{t} (2nd revised edition)", "{t} [Abstract]",
            "{t} (Extended abstract)", "{t} [Letter]", "{t} (in Russian)", "{t} [Editorial]",
            "{t} (Part 1)", "{t} [Erratum]", "{t} (pp. 1-2)"]
QUOTES = ["“{q}”: {t}", "{t}: “{q}”", "'{q}' and {t}", "{t} — “{q}”", "«{q}»: {t}", "The ‘{q}’ of {t}",
          "\"{q}\"? {t}"]
SAYINGS = ["We were never modern", "Nothing about us without us", "Small is beautiful", "Publish or perish",
           "Think globally, act locally", "The medium is the message", "Follow the money", "Less is more",
           "It's the economy, stupid", "Know thyself", "Ceci n'est pas une pipe", "Veni, vidi, vici"]

NEWSPAPERS = ["The Guardian", "The New York Times", "Le Monde", "Frankfurter Allgemeine Zeitung", "El País",
              "The Times of India", "Daily Nation", "The Sydney Morning Herald", "The Globe and Mail",
              "Süddeutsche Zeitung", "La Repubblica", "The Irish Times", "The Washington Post", "Die Zeit",
              "Helsingin Sanomat", "NRC Handelsblad", "The Straits Times", "Kettle Cove Courier"]
PROCEEDINGS = ["Proceedings of the {n}th International Conference on {f}", "Proceedings of the {f} Workshop",
               "{f} {y}: Proceedings", "Proceedings of the Annual Meeting of the Society for {f}",
               "Advances in {f}: Proceedings of the {n}th Symposium", "Conference on {f} ({a} {y})"]
EVENTS = ["{n}th International Conference on {f}", "{a} {y}", "Annual Meeting of the Society for {f}",
          "European Symposium on {f}", "{f} Workshop"]
REPORT_GENRES = ["Open-File Report", "Technical Report", "Working Paper", "Research Report", "Bulletin",
                 "Scientific Investigations Report", "Discussion Paper", "Policy Brief", "Occasional Paper",
                 "Water-Supply Paper", "Circular", "Data Series"]
THESIS_GENRES = mi.GENRES + ["Dissertation", "Doctoral thesis", "Ph.D. dissertation", "Habilitationsschrift",
                             "Thèse de doctorat", "Tesis doctoral", "Bachelor's thesis", "MA thesis"]
CORPORATE_WORLD = ["International Monetary Fund", "Organisation for Economic Co-operation and Development",
                   "Deutsches Institut für Normung", "Statistics Canada", "Office for National Statistics",
                   "Centers for Disease Control and Prevention", "Institut national de la statistique",
                   "United Nations Environment Programme", "World Bank", "European Commission",
                   "National Institute of Standards and Technology", "Bundesamt für Naturschutz",
                   "Australian Bureau of Meteorology", "Ministerio de Sanidad", "Norwegian Polar Institute",
                   "IEEE Computer Society", "Royal College of Nursing", "Kettle Cove City Council",
                   "American Psychological Association", "NASA Goddard Space Flight Center"]
PUBLISHERS_WORLD = ["Springer", "Elsevier", "Wiley-Blackwell", "Routledge", "De Gruyter", "Brill",
                    "Oxford University Press", "Cambridge University Press", "MIT Press", "Gallimard",
                    "Suhrkamp", "Éditions du Seuil", "Alianza Editorial", "Il Mulino", "Taylor & Francis",
                    "SAGE Publications", "Birkhäuser", "Presses Universitaires de France", "Vandenhoeck & Ruprecht",
                    "University of Chicago Press", "Princeton University Press", "Academic Press", "CRC Press",
                    "O'Reilly Media", "Addison-Wesley", "Prentice Hall", "W. W. Norton & Company", "Verso"]
CITIES_WORLD = mi.CITIES + ["München", "Köln", "Zürich", "Genève", "Bruxelles", "Lisboa", "São Paulo",
                            "Ciudad de México", "Buenos Aires", "Roma", "Milano", "Warszawa", "Praha", "Beijing",
                            "Tokyo", "Seoul", "New Delhi", "Lagos", "Cairo", "Helsinki", "Stockholm", "Oslo",
                            "Reykjavík", "Los Angeles", "Thousand Oaks, CA", "Hoboken, NJ", "Heidelberg",
                            "Berlin and Boston", "Paris; New York"]

# --- the maker ---------------------------------------------------------------------------------------------

TYPES = (["article-journal"] * 10 + ["book"] * 3 + ["edited-book"] * 1 + ["chapter"] * 3 + ["report"] * 2 +
         ["thesis"] + ["paper-conference"] * 2 + ["webpage"] * 2 + ["article-newspaper"] * 1)
AUTHOR_COUNTS = mi.AUTHOR_COUNTS + [12, 14, 16, 19, 21, 25]
NAME_FORMS = mi.NAME_FORMS + ["world"] * 14 + ["world_particle"] * 3 + ["world_dropping", "world_suffix",
                                                                         "initials"]
TITLE_FORMS = mi.TITLE_FORMS + ["varied"] * 14 + ["foreign"] * 5 + ["sentences"] * 2 + [
    "product_end", "abbrev_end2", "acronym", "bracket", "quotation", "question2", "dash"]


class VariedMaker(mi.Maker):
    """make_items's Maker with wider pools: about half of its draws come from the new ones."""

    def given(self):
        return self.pick(GIVEN_WORLD) if self.r.random() < 0.5 else super().given()

    def person(self, form):
        if form == "world":
            return {"family": self.pick(FAMILIES_WORLD), "given": self.given()}
        if form == "world_particle":
            part, fam = self.pick(PARTICLES_WORLD)
            return {"family": fam, "given": self.given(), "non-dropping-particle": part}
        if form == "world_dropping":
            part, fam = self.pick(DROPPING_WORLD)
            return {"family": fam, "given": self.given(), "dropping-particle": part}
        if form == "world_suffix":
            return {"family": self.pick(FAMILIES_WORLD), "given": self.given(), "suffix": self.pick(SUFFIXES_WORLD)}
        if form == "initials":
            return {"family": self.pick(FAMILIES_WORLD), "given": self.pick(["J. R.", "A.", "M.-L.", "K. P. S."])}
        return super().person(form)

    def people(self, count, form):
        out = super().people(count, form)
        # Long lists are rarely all plain English names: mix in names of the wider pool.
        for p in out:
            if self.r.random() < 0.35 and "non-dropping-particle" not in p and "dropping-particle" not in p:
                p["family"] = self.pick(FAMILIES_WORLD)
        return out

    def corporate(self):
        return self.pick(CORPORATE_WORLD) if self.r.random() < 0.4 else super().corporate()

    def topic(self):
        if self.r.random() < 0.45:
            return self.pick(mi.TOPICS)
        return self.pick(POOLS_EN[self.pick(sorted(POOLS_EN))]).replace("-", " ")

    def adjective(self):
        return self.pick(ADJ_EN) if self.r.random() < 0.5 else self.pick(mi.ADJECTIVES)

    def varied_phrase(self):
        t, t2, a = self.topic(), self.topic(), self.adjective()
        return self.pick([f"{self.pick(HEADS_EN)} {a} {t}", f"{a} {t} for {t2}", f"{t} and {t2} in {a} settings",
                          f"the {self.pick(mi.NOUNS2)} of {a} {t}", f"{t}, {t2}, and the {a} {self.pick(mi.NOUNS2)}",
                          f"{self.pick(HEADS_EN)} {t}: {self.pick(mi.METHODS)}",
                          f"{a} {t} in {self.pick(mi.PLACES)} and {self.pick(mi.PLACES)}",
                          f"{cap(a)} {t} with {self.r.randint(2, 500)} {t2}"])

    def foreign_title(self):
        forms, nouns, places = FOREIGN[self.pick(sorted(FOREIGN))]
        n, n2 = self.pick(nouns), self.pick(nouns)
        return self.pick(forms).format(n=n, n2=n2, N=cap(n), p=self.pick(places))

    def title_once(self, form, year, kind):
        v = self.varied_phrase
        if form == "varied":
            return cap(v())
        if form == "foreign":
            return self.foreign_title()
        if form == "sentences":
            return self.pick([f"{cap(v())}. {cap(v())}", f"{cap(v())}. {cap(v())}. {cap(self.topic())}",
                              f"{cap(self.topic())}. A {self.pick(['history', 'survey', 'reader', 'primer'])}. "
                              f"{cap(v())}"])
        if form == "product_end":
            return self.pick([f"{cap(v())} with {self.pick(PRODUCTS)}", f"Migrating to {self.pick(PRODUCTS)}",
                              f"{cap(self.topic())} under {self.pick(PRODUCTS)}"])
        if form == "abbrev_end2":
            return f"{cap(v())}, {self.pick(ENDINGS)}"
        if form == "acronym":
            return self.pick([f"{self.pick(ACRONYMS)} and {v()}", f"{cap(v())} using {self.pick(ACRONYMS)}",
                              f"The {self.pick(ACRONYMS)} {self.topic()} {self.pick(mi.NOUNS2)}"])
        if form == "bracket":
            return self.pick(BRACKETS).format(t=cap(v()))
        if form == "quotation":
            return cap(self.pick(QUOTES).format(q=self.pick(SAYINGS), t=v()))
        if form == "question2":
            return self.pick([f"Is {v()} possible?", f"What is {self.topic()}? {cap(v())}",
                              f"{cap(v())}: Who decides?", f"Can {self.topic()} be {self.adjective()}? Evidence "
                              f"from {self.pick(mi.PLACES)}"])
        if form == "dash":
            return f"{cap(v())} — {v()}"
        return super().title_once(form, year, kind)

    def phrase(self):
        return super().phrase() if self.r.random() < 0.5 else self.varied_phrase()

    def publisher(self):
        return self.pick(PUBLISHERS_WORLD) if self.r.random() < 0.4 else super().publisher()

    def proceedings(self, year):
        f = self.pick(mi.JOURNAL_FIELDS)
        acr = "".join(w[0] for w in f.split()).upper() + self.pick(["C", "S", "W", "CON"])
        n = self.r.randint(2, 40)
        args = dict(n=n, f=f, y=year if isinstance(year, int) else 2010, a=acr)
        return self.pick(PROCEEDINGS).format(**args), self.pick(EVENTS).format(**args)

    def report_number(self):
        y = self.r.randint(1970, 2024)
        return self.pick([f"No. {y}-{self.r.randint(1000, 9999)}", f"{y}-{self.r.randint(1000, 9999)}",
                          f"TR-{self.r.randint(1, 999)}", f"{self.r.randint(1, 400)}",
                          f"WP {self.r.randint(1, 99)}/{y % 100:02d}", f"EPA-{self.r.randint(100, 999)}-R-{y}"])


def accessed(r):
    # Later than every generated issued year, so that the issued year is never taken for it.
    return {"date-parts": [[r.choice([2025, 2026]), r.randint(1, 12), r.randint(1, 28)]]}


def make_items(seed, count, prefix="g"):
    """count varied items for seed; ids are <prefix><seed>-<n>."""
    m = VariedMaker(seed)
    r = m.r
    types = mi.deal(r, TYPES, count)
    counts = mi.deal(r, AUTHOR_COUNTS, count)
    names = mi.deal(r, NAME_FORMS, count)
    titles = mi.deal(r, TITLE_FORMS, count, mi.TITLE_FORMS_ONCE)
    items = []
    for i in range(count):
        items.append(make_item(m, f"{prefix}{seed}-{i + 1}", types[i], counts[i], names[i], titles[i]))
    year_letters(items)
    return items


def make_item(m, ident, kind, n_authors, name_form, title_form):
    r = m.r
    csl_type = "book" if kind == "edited-book" else kind
    item = {"id": ident, "type": csl_type}
    year = m.year() if kind not in ("webpage", "article-newspaper") else r.randint(1990, 2024)
    x = r.random()
    if x < 0.05:
        pass  # undated
    elif x < 0.09 and kind in ("article-journal", "book", "chapter"):
        item["issued"] = {"literal": r.choice(["in press", "in press", "forthcoming"])}
    elif x < 0.2 or kind in ("article-newspaper",):
        item["issued"] = {"date-parts": [[year, r.randint(1, 12), r.randint(1, 28)]]}
    elif x < 0.24:
        item["issued"] = {"date-parts": [[year, r.randint(1, 12)]]}
    else:
        item["issued"] = {"date-parts": [[year]]}
    if kind in ("thesis",):
        n_authors = 1
    elif kind in ("webpage", "article-newspaper", "report"):
        n_authors = min(n_authors, 3)
    corporate = (kind == "report" and r.random() < 0.6 or kind == "webpage" and r.random() < 0.3
                 or kind in ("article-journal", "book") and r.random() < 0.05)
    people = [{"literal": m.corporate()}] if corporate else m.people(n_authors, name_form)
    if kind == "edited-book":
        item["editor"] = m.people(min(n_authors, 4), name_form)
    elif not (kind == "webpage" and r.random() < 0.15):
        item["author"] = people
    dated_year = year if "date-parts" in item.get("issued", {}) else None
    item["title"] = m.title(title_form, dated_year, kind)
    fill_kind(m, item, kind, year)
    if r.random() < 0.05 and kind != "webpage":
        item["note"] = r.choice(["In Norwegian", "With an English summary", "Reprint", "Unpublished manuscript",
                                 "Original work published 1923", "Retrieved from the archive"])
    return item


def fill_kind(m, item, kind, year):
    r = m.r
    if kind == "article-journal":
        item.update(m.journal())
        item["volume"] = str(r.randint(1, 240))
        if r.random() < 0.7:
            item["issue"] = r.choice([str(r.randint(1, 12)), str(r.randint(1, 4)), f"{r.randint(1, 6)}-{r.randint(7, 12)}"])
        if "literal" not in item.get("issued", {}):
            item["page"] = r.choice([m.pages(), m.pages(), f"e{r.randint(1000, 99999)}", str(r.randint(1, 400))])
        if r.random() < 0.6:
            item["DOI"] = m.doi(year)
        elif r.random() < 0.2:
            item["URL"] = m.url()
    elif kind in ("book", "edited-book"):
        item["publisher"] = m.publisher()
        if r.random() < 0.85:
            item["publisher-place"] = m.pick(CITIES_WORLD)
        if r.random() < 0.2:
            item["edition"] = r.choice([str(r.randint(2, 9)), "2nd rev.", "3rd"])
        if r.random() < 0.15:
            item["collection-title"] = cap(m.phrase())
            if r.random() < 0.6:
                item["collection-number"] = str(r.randint(1, 300))
        if r.random() < 0.1:
            item["translator"] = m.people(1, "world")
        if r.random() < 0.1:
            item["volume"] = str(r.randint(1, 6))
    elif kind == "chapter":
        item["container-title"] = cap(m.phrase())
        item["editor"] = m.people(r.choice([1, 1, 2, 3, 4]), r.choice(["plain", "world", "accent"]))
        item["publisher"] = m.publisher()
        item["publisher-place"] = m.pick(CITIES_WORLD)
        item["page"] = m.pages()
        if r.random() < 0.15:
            item["edition"] = str(r.randint(2, 5))
    elif kind == "report":
        item["publisher"] = m.corporate() if r.random() < 0.5 else m.publisher()
        if r.random() < 0.8:
            item["publisher-place"] = m.pick(CITIES_WORLD)
        if r.random() < 0.75:
            item["number"] = m.report_number()
        if r.random() < 0.6:
            item["genre"] = m.pick(REPORT_GENRES)
        if r.random() < 0.3:
            item["URL"] = m.url()
            item["accessed"] = accessed(r)
        elif r.random() < 0.2:
            item["DOI"] = m.doi(year)
    elif kind == "thesis":
        item["genre"] = m.pick(THESIS_GENRES)
        item["publisher"] = f"University of {m.pick(mi.PLACES).replace('the ', '')}"
        item["publisher-place"] = m.pick(CITIES_WORLD)
    elif kind == "paper-conference":
        proc, event = m.proceedings(year)
        item["container-title"] = proc
        if r.random() < 0.5:
            item["event"] = event
            item["event-place"] = m.pick(CITIES_WORLD)
        item["publisher"] = m.publisher()
        if r.random() < 0.6:
            item["publisher-place"] = m.pick(CITIES_WORLD)
        item["page"] = m.pages()
        if r.random() < 0.4:
            item["DOI"] = m.doi(year)
        if r.random() < 0.2:
            item["editor"] = m.people(r.choice([1, 2, 3]), "world")
    elif kind == "webpage":
        item["container-title"] = m.site()
        item["URL"] = m.url()
        item["accessed"] = accessed(r)
    elif kind == "article-newspaper":
        item["container-title"] = m.pick(NEWSPAPERS)
        if r.random() < 0.6:
            item["page"] = r.choice([f"A{r.randint(1, 30)}", str(r.randint(1, 60)), f"B{r.randint(1, 12)}"])
        if r.random() < 0.4:
            item["URL"] = m.url()
            item["accessed"] = accessed(r)
        if r.random() < 0.3:
            item["publisher-place"] = m.pick(CITIES_WORLD)


def year_letters(items):
    """Pairs of items by the same single author in the same year, so that styles print 1990a and 1990b."""
    singles = [it for it in items if len(it.get("author", [])) == 1 and "family" in it["author"][0]
               and "date-parts" in it.get("issued", {}) and it["type"] != "webpage"]
    for a, b in list(zip(singles[0::2], singles[1::2]))[:max(1, len(items) // 25)]:
        b["author"] = [dict(a["author"][0])]
        b["issued"] = {"date-parts": [[a["issued"]["date-parts"][0][0]]]}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=1000)
    ap.add_argument("--items", type=int, default=40)
    a = ap.parse_args()
    sys.stdout.write(json.dumps(make_items(a.seed, a.items), ensure_ascii=False, indent=1) + "\n")


if __name__ == "__main__":
    main()
