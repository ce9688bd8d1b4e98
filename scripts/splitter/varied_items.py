#!/usr/bin/env python3
"""Varied CSL-JSON items for training and scoring the reference labeller.

Builds on tests/styles/make_items.py (its pools, its dealing of shapes, its Maker), and widens it where the
labeller needs more than the style checks do: every item kind of a real list (journal articles, books,
chapters, edited books, institutional reports with report numbers, theses, conference papers, web pages,
newspaper articles), corporate authors, 12 to 25 authors, undated and in-press items, names from many
languages, and title words drawn from several pools and languages, so that a model cannot learn the words
of one small list. About a third of the items take the shapes of real lists of typography, software and the
classics: versions, CamelCase words, lists of names, book reviews, one-word titles and journals, Latin,
ancient and anonymous authors, firms, page counts with Roman numerals, several volumes, links to PDF files.
Titles, journals, publishers and places also draw on vocab_pools.py (package descriptions, word lists of six
languages, tzdata's cities), in the forms of real metadata: ISO 4 journal abbreviations, `& Sons, Inc.`,
`Verlag`, `Reading, MA`, chemical and mathematical notation.
make_items.py itself is left as it is: the committed fixtures depend on its output.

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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vocab_pools as vp  # noqa: E402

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

# --- vocabularies of real published metadata ---------------------------------------------------------------

# Real journals, publishers and places come by the thousand; the labeller must not learn a few dozen of them.
# The words are vocab_pools.py's (package descriptions, word lists, tzdata); the forms here are those of
# real metadata: ISO 4 abbreviations, firms with "Inc." and "& Sons", places with their states.
FIELD_ADJ = ["Applied", "Theoretical", "Experimental", "Clinical", "Computational", "Molecular", "Environmental",
             "Industrial", "Mathematical", "Social", "Comparative", "Historical", "Physical", "Chemical",
             "Biological", "Medical", "Digital", "Structural", "Quantitative", "Cognitive", "Numerical",
             "Analytical", "Organic", "Nuclear", "Statistical", "Economic", "Political", "Modern", "Classical"]
FIELD_TAILS = ["Science", "Sciences", "Systems", "Engineering", "Research", "Studies", "Technology", "Methods",
               "Analysis", "Design", "Software", "Materials", "Processing", "Modeling", "Theory", "Letters"]
NATIONS = ["American", "British", "European", "Canadian", "Australian", "Japanese", "Indian", "Chinese",
           "Scandinavian", "Nordic", "German", "French", "Italian", "Dutch", "Brazilian", "Korean", "Polish",
           "International", "Royal", "National", "Asian", "African", "Mexican", "Swiss", "Irish"]
JOURNAL_FORMS_REAL = [
    "Journal of {f}", "Journal of {f}", "{f} Review", "Transactions on {f}", "IEEE Transactions on {f}",
    "ACM Transactions on {f}", "Proceedings of the {n} Society of {f}", "Annals of {f}", "Archives of {f}",
    "Acta {f}", "Zeitschrift für {de}", "Revue de {fr}", "Journal of the {n} {f} Society", "{n} Journal of {f}",
    "{f} Quarterly", "Current Opinion in {f}", "Frontiers in {f}", "Communications in {f}", "Letters in {f}",
    "{f}: An International Journal", "The {n} Journal of {f}", "Studies in {f}",
    "Bulletin of the {n} {f} Society", "Computers & {f}", "{f} & {f2}", "{f} and {f2}", "Journal of {f} and {f2}",
    "Advances in {f}", "Reviews of {f}", "{n} Review of {f}", "Progress in {f}", "{f} Today", "{f} Reports",
    "Physical Review {L}", "Journal of {f}, Series {L}", "{f} International", "Archiv für {de}",
    "Jahrbuch für {de}", "Mitteilungen der {n} Gesellschaft für {de}", "Rivista di {it}", "Revista de {es}",
    "Bulletin de la Société de {fr}", "Cahiers de {fr}", "Proceedings of the {n} Conference on {f}",
    "SIAM Journal on {f}", "{f} Letters", "{f} Research", "Journal of {f} Research", "{n} {f}"]
ISO4 = {"Journal": "J.", "Journals": "J.", "Proceedings": "Proc.", "Transactions": "Trans.",
        "International": "Int.", "American": "Am.", "Society": "Soc.", "Review": "Rev.", "Reviews": "Rev.",
        "Letters": "Lett.", "Annals": "Ann.", "Bulletin": "Bull.", "Research": "Res.", "Science": "Sci.",
        "Sciences": "Sci.", "Applied": "Appl.", "Physics": "Phys.", "Chemistry": "Chem.", "Mathematics": "Math.",
        "Engineering": "Eng.", "Quarterly": "Q.", "Communications": "Commun.", "Computer": "Comput.",
        "Computers": "Comput.", "Computing": "Comput.", "Medicine": "Med.", "Medical": "Med.",
        "Technology": "Technol.", "National": "Natl.", "Institute": "Inst.", "European": "Eur.", "British": "Br.",
        "Archives": "Arch.", "Advances": "Adv.", "Studies": "Stud.", "Systems": "Syst.", "Zeitschrift": "Z.",
        "Revue": "Rev.", "Current": "Curr.", "Opinion": "Opin.", "Frontiers": "Front.", "Association": "Assoc.",
        "Royal": "R.", "Theoretical": "Theor.", "Experimental": "Exp.", "Clinical": "Clin.",
        "Environmental": "Environ.", "Industrial": "Ind.", "Biology": "Biol.", "History": "Hist.",
        "Historical": "Hist.", "Economics": "Econ.", "Economic": "Econ.", "Psychology": "Psychol.",
        "Information": "Inf.", "Magazine": "Mag.", "Conference": "Conf.", "Philosophical": "Philos.",
        "Statistical": "Stat.", "Japanese": "Jpn.", "Canadian": "Can.", "Australian": "Aust.",
        "Computational": "Comput.", "Molecular": "Mol.", "Social": "Soc.", "Comparative": "Comp.",
        "Mathematical": "Math.", "Physical": "Phys.", "Chemical": "Chem.", "Biological": "Biol.",
        "Materials": "Mater.", "Analysis": "Anal.", "Software": "Softw.", "Progress": "Prog.",
        "Nordic": "Nord.", "Scandinavian": "Scand.", "Archiv": "Arch.", "Jahrbuch": "Jahrb.",
        "Mitteilungen": "Mitt.", "Gesellschaft": "Ges.", "für": "f.", "Société": "Soc.", "Rivista": "Riv.",
        "Revista": "Rev.",
        "Cahiers": "Cah.", "Reports": "Rep.", "Methods": "Methods", "Series": "Ser.", "Modern": "Mod.",
        "Classical": "Class.", "Numerical": "Numer.", "Quantitative": "Quant.", "Cognitive": "Cogn.",
        "Nuclear": "Nucl.", "Organic": "Org.", "Digital": "Digit.", "Structural": "Struct.", "Design": "Des."}
ISO4_DROP = {"of", "the", "on", "in", "for", "and", "de", "la", "des", "du", "der", "die", "di", "An", "The", "a"}
STATES = ["AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS", "KY",
          "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND",
          "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"]
STATES_OLD = ["Mass.", "N.J.", "Calif.", "N.Y.", "Conn.", "Ill.", "Pa.", "Md.", "Va.", "Wash.", "Mich.", "Ohio",
              "Tex.", "Fla.", "Colo.", "Minn.", "Wis.", "Mo.", "Ind.", "Ore.", "Ga.", "N.C.", "Tenn.", "Ariz."]
STATES_FULL = ["Massachusetts", "New Jersey", "California", "New York", "Connecticut", "Illinois", "Pennsylvania",
               "Maryland", "Virginia", "Michigan", "Texas", "Florida", "Colorado", "Minnesota", "Ontario",
               "Quebec", "British Columbia", "New South Wales", "Victoria", "Bavaria", "Scotland"]
COUNTRY_TAILS = ["USA", "U.S.A.", "UK", "U.K.", "England", "Germany", "The Netherlands", "France", "Switzerland",
                 "Japan", "Canada", "Australia", "Italy", "Spain", "Sweden", "Denmark", "Austria", "Belgium"]
TOWN_TAILS = ["Cliffs", "Heights", "Falls", "Springs", "Park", "City", "Beach", "Valley", "Hills", "Ridge", "Point",
              "Harbor", "River", "Grove", "Station", "Creek", "Junction"]
PUBLISHER_FORMS_REAL = [
    "{F} & Sons", "John {F} & Sons, Inc.", "{F} & Sons Ltd.", "{F} Publishing Company", "{F} Publishing Co.",
    "{F} & Associates, Inc.", "{F}-Verlag", "{F} Verlag", "Verlag {F}", "{F} Verlagsbuchhandlung",
    "{F} Press, Inc.", "{F} Publishers", "{F} Publications", "{P} Books", "{P} House", "{P} Media",
    "{F}, {F2} & {F3}", "{F} and {F2}, Ltd.", "Éditions {F}", "Editorial {F}", "Editions {P}", "Casa Editrice {F}",
    "{P} Press", "University of {C} Press", "{C} University Press", "{C} Academic Publishers", "{F} Akademie Verlag",
    "{F} Science Publishers B.V.", "North-{P} Publishing Co.", "{P} Software, Inc.", "{D} Foundation",
    "{F}-{F2} Publishing", "{F} & {F2}", "{F}, Inc.", "{P} Corporation", "{F} Ltd.", "{P} GmbH", "{F} AG",
    "{F} & Co.", "{F} & Co. KG", "Librairie {F}", "Edizioni {F}", "Ediciones {P}", "{P} Scientific",
    "{P} Scientific Publishing", "{n} Society of {f}", "Society for {f}", "{n} Institute of {f}",
    "{P} Research Inc.", "{D} Technologies", "{P} Academic Press", "{P}-Hall", "{F} Verlag für {de}"]
CHEM_ELEMENTS = ["H", "He", "Li", "Be", "B", "C", "N", "O", "F", "Na", "Mg", "Al", "Si", "P", "S", "Cl", "K",
                 "Ca", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Sr", "Y", "Zr",
                 "Nb", "Mo", "Ag", "In", "Sn", "Sb", "Te", "Ba", "La", "Ce", "Nd", "Gd", "Hf", "Ta", "W", "Pt",
                 "Au", "Pb", "Bi", "U"]
MATH_NOTATION = ["L^2", "L²", "O(n log n)", "SU(3)", "SO(3)", "p-adic", "n-body", "k-means", "2-D", "3D", "E8",
                 "π", "α-helix", "β-decay", "γ-ray", "x² + y² = z²", "ℓ₁", "C*-algebras", "K3 surfaces",
                 "GL(n)", "Z/2Z", "R^n", "N = 4", "1/f noise", "q-series", "H∞", "ε-nets", "λ-calculus",
                 "μ-recursive", "σ-algebras", "2×2 games", "10⁶", "10^{-3}", "f(x)", "∂-problem", "Δ-sets",
                 "n log n", "O(1)", "2^k", "x ∈ [0,1]", "T_c", "k-NN", "A*", "C++", "F#", "0.1 %"]
LINK_WORDS = {"en": ["of", "and", "in", "for", "on", "with", "from", "to", "the", "a"],
              "de": ["und", "der", "die", "des", "im", "für", "über", "zur", "zum", "mit", "von"],
              "fr": ["et", "de", "des", "du", "la", "le", "les", "sur", "dans", "pour"],
              "es": ["y", "de", "del", "la", "los", "en", "para", "sobre", "con"],
              "it": ["e", "di", "del", "della", "dei", "nel", "per", "sulla", "con"],
              "pt": ["e", "de", "do", "da", "dos", "em", "para", "sobre", "com"]}
ISSUES_REAL = ["Suppl. 1", "S1", "Suppl", "Special Issue", "Spring", "Autumn", "Winter", "Summer", "3–4", "1/2",
               "Pt 2", "A", "B", "10a"]
VOLUMES_REAL = ["XII", "IV", "XXIII", "12A", "3B", "Suppl", "2a", "Special"]

# --- shapes of real lists ----------------------------------------------------------------------------------

# Real lists (typography, TeX, software, classics) have titles, journals and names unlike anything above:
# software with versions, CamelCase words, lists of names, book reviews, one-word titles, Latin, ancient
# authors, firms with "Inc.". About a third of the items take such a shape (SHAPED_SHARE).
#
# The first three pools were drawn once (seeded) from text on a Debian machine that is no bibliography:
# words of /usr/share/common-licenses, names and NAME lines of the man pages in /usr/share/man/man1. They are
# written out here so that the output does not depend on what is installed.
LICENSE_WORDS = """
accept acceptance access accordance according account accuracy accurate achieved acknowledges acquire across
acting action activity actually adapt added addition additionally additions address adjacent adjustment
admission advantage advantages adversely advertise advised affected affects affirmed after aggregated agreeable
agreed agreements allegation alleging allowing already alter alters although amended among amount announcement
another anybody apache apparatus appearance appeared archival archive archiving argument arrange arrangements
article assert assets assume assure assures attached attempt attributed attribution authorized authorizes
authorizing authors automatic available avoid aware balance because begin behalf believe belong beneficial
benefit better boilerplate brackets brief business calculated called cannot carry cases cause causes certain
chance changing charge charged chartered circumstance citizen civil clear clearly close collect collection
collective combine combines comment commercial common commons communicate companies comparably compatible
compensation compile compiled compilers complements compliance compliant comply complying components composed
compressed computer computing concerning concerns conditioned conditions confer connection considered constant
construe contest context continued contractual contradicts contrary contrast contributes contributing
conversions conveyance conveys copyright copyrighted counter counterclaim court courts cover covers create
created creative creator credit culture current damages deals death decision declaratory defects defend
defendant defenses definition definitions delete deleted deleting deletion deliberate denominated denying
deprive derived describe described designate desirable detail details determining development device devices
difference differences differently direction directions directly disclaimer discourage displays disputes disrupt
distinct distributes distributors doctrines documenting downstream draft drawing drawings duplicate durable
during dwelling dynamically edition editor effect either elects eligible embed emulate enclose enclosed
encourage endorse endorsement enforce enforceable engineering enjoyment ensuring entered entitled equitable
equivalents event every exact except exceptions exclusion exclusive excuse execute execution exercise existence
expectation expected expects expenses expiration explain explanations extensions extent extract facility faith
falls fewer filed files filling finally follow following forms found freedom freedoms freely frequent front
function functioning functions future general generic generous given goals governing gratis greater happen
hardware harmless hereby hereunder household however humanity identical identifiable identified identify
identifying image implication import impose impossible inaccuracies include including incompatible incorporate
incorporated incorporates independent indirect individually individuals induce industrial infringed infringing
initially initiation inline input insist installed instead instructions integrity intellectual intended
intention interest interfered invalid invariant invoked irrevocable irrevocably isolation issue issued issues
items judged judgment jurisdiction knobs larger lawsuit least legally liability liable libraries library
licensable licensee licensees licenses licensing likely likeness likewise limited limiting listed lists little
losing lying macros maintained management marked market marks markup masks materially matters meaning measures
meets mentioned merchantable merge methods model modified modify motivations multiple national nature
necessarily necessary needs negligent newer nominal notifies notify number obligated obstruct obtain obtains
occasions occurring occurs offered official ongoing operated optional options ordinary organization original
originally other otherwise overall overt owned package packaging paper paragraph parallel parameters partial
parties parts party passage passages passed password patent people percent performance performer performs period
permanent permission permit permitted person pertaining pertinent phrase phrases physical place placed placing
plain political portion portions possesses possibility possible posting power precise predecessor preferred
presents preservation preserve preserves preserving prevail prevented price primarily principally printed prior
problems procedures processing processors produced product profit programmer programming prohibit prohibiting
prominently promotional proprietary protect protected protocols prove provide providing provisions published
purpose purposes qualify quantity quiet readers reading reason reasonable reasonably received recipient
recipients recognized recombining recommend recompile recompiling refer refers reformed refrain relationship
release released relevant relinquish remains remove render replace represent represented represents reproduced
reproduction republish required requires requiring rescission reserved resolved respect restrict restriction
restrictions restrictive results retain retains retitle review revised roots royalty rules safest sample
satisfies scientific scope scripts section selling separately servicing share shared shares sharing similar
simply single skill something sometimes source spare speak special specifies standard standards statement
statements states statically storage subject submit submitted subroutines subsequent subsequently substance
subunit successors sufficient sufficiently suits supersede supplement supplemented supports surrender syntax
system systematic systems table technical telling tells terminates termination textbook texts their thereafter
therefore things those threatened thwart titled titles trademark trademarks transaction transferable transferred
transferring translate translated translation transmission transparent treats treaty tweaking twelve types
typically understand union unique unknown unlimited unmodified unnecessary unpacking updated using uunet valid
venue versions volume voluntarily waives warranties warranty welcome whatsoever whereas wherever which whole
widely window within without works would write writing wrote yourself
""".split()

PROGRAMS_MAN = """
addr2line aleph axohelp b2sum basename bear bibtex bibtexu bibzbladd bin2obj bzgrep captoinfo chgrp chmcmd chmls
clangd clear cobc colcrt column createuser cscope csplit ctest curl cweb dash derb dgst dirname dropdb dsymutil
dvi2tty dvibook dvilj2p dvilj6 dvipdfm echo egrep elfedit enc2xs encguess euptex expand expr fallocate file
fincore find flock fmtutil fpcmake fpcres free gdbus gencnval gendict genpkey getent getopt gnatchop gnatkr
gpasswd gprofng grog grotty groups gsettings gunzip helpztags hishrink hitex hostname inimf init initex
jarsigner javac jconsole jhsdb jpackage jrunscript jstatd keytool kill killall kpsewhich lessecho lesskey
libnetcfg localectl loginctl logname look lscpu lsfd lsirq lsmem lspgpot luahbtex luit lz4c lzcat lzdiff lzegrep
lzgrep lzless lzma makeindex makeskel mawk mcookie mesg mflua mknod mkofm mktemp mpost mptopdf msgcmp msgconv
msgexec msgfilter msggrep msginit msgmerge msgunfmt namei networkctl nohup nproc nroff nseq numfmt odvicopy
ofm2opl opl2ofm outocp ovp2ovf patch pdfclose pdftosrc peekfd perf perl perlbug perlivp pfb2pfa pinentry pk2bm
pkcon pkey pkeyparam pkgdata pktogf pktype pltotf pmap pod2text pod2usage postgres postmaster ppdep prime
printenv prtstat psql ptar ptargrep ptftopl py3clean py3compile pydoc3 pygmentize python3 reset rgrep runcon
sancov scor2prt script setpriv setsid setterm sha1sum size sleep slogin snice soelim sort sotruss spkac synctex
systemctl t1binary t1disasm t1unmac tarcat tclsh texdoc texdoctk texluac tmux touch truncate tset tsort ttf2tfm
tzselect ucfr uclampset unitdiff unlz4 unlzma unzip unzipsfx upbibtex uppltotf verify vftovp vgdb viewres
vimdiff vimtutor vptovf wall wget write xetex xfontsel xlsatoms xlsclients xmlcatalog xmllint xprop xzcat
xzegrep xzless zcat zforce zipcloak zipgrep zipinfo zipsplit zless zstd zstdcat zstdgrep zstdmt
""".split()

TOOL_DESCRIPTIONS = [
    'A tool for managing large Git repositories', 'Add or parse structured information in commit messages',
    'Analyze and debug system manager', 'Apache Maven software project management and comprehension tool',
    'Apply a series of patches from a mailbox',
    'Apply pattern matching to the contents of files in a tar archive', 'Bus session services',
    'CTest Command-Line Reference', 'Certificate Management Protocol (CMP, RFC 4210) application',
    'Check whether a process is authorized', 'Cleanup unnecessary files and optimize the local repository',
    'Creates a tag object with extra validation', 'DSA key processing', 'Debug tool for S-expressions',
    'Describe differences in the interface of a FPC unit', 'Detect execution in a virtualized environment',
    'Devanagari for TeX preprocessor', 'Distinguished name display options',
    'Download from a remote Git repository via HTTP', 'EC parameter manipulation and generation',
    'Escape strings for usage in systemd unit names', 'Execute a program with an inhibition lock taken',
    'Experimental debuginfo server for valgrind', 'Find an XDG user dir',
    'Find tag file entries matching specified names', 'Free Pascal Compiler (FPC) binary',
    'Free Pascal Compiler (FPC) binary, name derived', 'Free Pascal h2pas preprocessor program',
    'GIO module cache creation', 'GSettings configuration tool', 'Generate message catalog',
    'Generate tag files for source code', 'Get and set repository or global options', 'HINT output from TeX',
    'Helper to temporarily store passwords in memory', 'Icon theme caching utility',
    'Initialize, update or inspect submodules', 'Input method module registration utility',
    'Instantly browse your working repository in gitweb', 'Introspect the bus', 'LLVM Machine Code Analyzer',
    'LLVM Object Reader', 'LLVM disassembler', 'LLVM tool for manipulating install-names and rpaths',
    'LLVM tool for manipulating universal binaries', 'Linux console vcsa grabber',
    'List, create, or delete branches', 'Lists, shows, encrypts and decrypts service credentials',
    'Move objects and refs by archive', 'Move or rename a file, a directory, or a symlink',
    'PDF output from TeX', 'PIN or pass-phrase entry dialog for GnuPG',
    'Pack heads and tags for efficient repository access', 'Pass phrase options',
    'Perl Installation Verification Procedure', 'Pick out and massage parameters', 'PostgreSQL database server',
    'Process trace data with a Perl script', 'Process trace data with a Python script',
    'Produce a merge commit message', 'Profile memory accesses',
    'Register file contents in the working tree to the index', 'Retrieve and store user credentials',
    'Run a Git command on a list of repositories', 'Run a command and gather performance counter statistics',
    'Run merge conflict resolution tools to resolve merge conflicts', 'Runs sanity tests',
    'Send a collection of patches from stdin to an IMAP folder', 'Shared Data C2C/HITM Analyzer',
    'Show canonical names and email addresses of contacts',
    'Show information about files in the index and the working tree', 'Show packed archive index',
    'Simple windowing shell', 'The DWARF packaging utility', 'The FPC Pascal configurable source beautifier',
    'The FPC Pascal unit documentation generator', 'The Free Pascal Interpreter',
    'The Free Pascal file deletion tool', 'The Free Pascal resource compiler program',
    'The Free Pascal resource string converter tool', 'The Pascal Lex lexical analyzer generator',
    'The Perl 5 language interpreter', 'Tool to trace/measure kvm guest os',
    'Tool to visualize total system behavior during a workload', 'a MusiXTeX preprocessor',
    'a drop-in replacement for addr2line', 'a dynamic resource editor for X Toolkit applications',
    'a general purpose, formatter-independent index processor', 'a package trigger utility',
    'a program to build the Shared MIME-Info database cache', 'a tool to query the dpkg database',
    'add Zbl numbers to papers in a given bib file', 'add entries to debian/files',
    'archive gprofng experiment data', 'begin session on the system', 'bit executable post processor',
    'build and execute command lines from standard input', 'build binary or source packages from sources',
    'change file owner and group', 'change file security context', 'change user password',
    'check build dependencies and conflicts', 'checksum and count the blocks in a file',
    'clean up leftover sockets in a directory', 'combines several message catalogs', 'command line XML tool',
    'command line tool for controlling the screensaver', 'communicate with debconf',
    'compare two files byte by byte', 'compare two sorted files line by line',
    'compile message catalog to binary format', 'compile pictures for troff or TeX',
    'compute and check SHA256 message digest', 'compute prime numbers', 'configure libnet',
    'control PostgreSQL logical decoding streams',
    'convert Omega and TeX font-metric files to property-list files',
    'convert PostScript Type 1 font from ASCII to binary', 'convert a TeX DVI file to PostScript',
    "convert a TrueType font into TeX's PK format", 'convert and copy a file',
    'convert property list files to TeX font metric (tfm) format', 'convert tabs to spaces',
    'convert virtual font (vf) files to virtual property lists (vpl)', 'copy and translate object files',
    'create Packages index files', 'create a PK file for a font', 'create a new PostgreSQL database cluster',
    'define a new PostgreSQL user account', 'discard symbols and other data from object files',
    'display all the characters in an X font', 'display dynamic shared objects linked into a process',
    'display file or file system status', 'display information about ELF files',
    'display information from object files', 'dump files in octal and other formats',
    'encrypt entries in a zipfile', 'extended Unicode TeX',
    'extract a PostgreSQL database cluster into a script file', 'extract pages from DVI files',
    'file perusal filter for crt viewing of bzip2 compressed text',
    'filter for extracting from a ZIP archive in a pipe', 'format tables for troff',
    'friendlier interface for OpenSSL certificate programs',
    'front-end for the groff document formatting system', 'generate a private key',
    'generate an HTML based directory structure to browse the profiles', 'generate an index to an archive',
    'generate description file for', 'generate patterns for TeX hyphenation',
    'generate shared library substvar dependencies', 'get information about installed libpng library',
    'graphic representation of system load average', 'iconv(1), reinvented in perl',
    'insert new values into the debconf database', 'intermediary between Valgrind and GDB or a shell',
    'kill processes by name', 'list algorithms and features', 'list directory contents',
    'list file attributes on a Linux second extended file system', 'list symbols from object files',
    'locate a command', 'log in to a new group', 'make CSL citations and bibliography for LaTeX',
    'make a bibliography for (La)TeX', 'manipulate archived DWARF debug symbol files',
    'merge or apply WEB change files', 'object copying and editing tool', 'only SSH access',
    "override a package's version of a file", 'override ownership and mode of files', 'parse and show pattern',
    'parse command options (enhanced)', 'perform topological sort', 'platform installer',
    'preview a TeX DVI file on an ordinary ASCII terminal', 'print effective user name',
    'print newline, word, and byte counts for each file', 'print or control the kernel ring buffer',
    'print system information', 'print the file name of the terminal connected to standard input',
    'print the resolved path', 'processing tool for Massif', 'produce PDF files directly from DVI files',
    'produce a permuted index of file contents', 'public key algorithm command',
    'query configuration information of DRI drivers', 'read and display shared object profiling data',
    'read and edit PostgreSQL cluster configuration files', 'rearrange pages in DVI file into signatures',
    'reindex a PostgreSQL database', 'remove columns from a file', 'report file system space usage',
    'report memory map of a process', 'resolve OIDs and file nodes in a PostgreSQL data directory',
    'retrieve information about the installed version of PostgreSQL', 'reverse lines characterwise',
    'run a command immune to hangups, with output to a non-tty', 'run a command with a time limit',
    'search compressed files for a regular expression', 'search for files in a directory hierarchy',
    'self-extracting stub for prepending to ZIP archives', 'sensible paging',
    'set and determine the architecture for package building', 'show information about all PostgreSQL clusters',
    'show who is logged on', 'shrink or extend the size of a file to the specified size',
    'start/stop/restart/reload a PostgreSQL cluster', 'structured text formatting and typesetting',
    'the Python documentation tool', 'trace shared library calls through PLT',
    'translate a dvi file for humans', 'translate message and choose plural form',
    'uncompile message catalog from binary format', 'upgrade a PostgreSQL server instance',
    'upgrade an existing PostgreSQL cluster to a new major version',
    'use groff to format documents for TTY devices', 'utility to generate AFM files for TrueType fonts',
    'verify the integrity of a base backup of a PostgreSQL cluster',
    'works around known dpkg limitations in maintainer scripts',
]

CAMEL = """
LaTeX BibTeX ConTeXt MetaPost PostScript TrueType OpenType TeXniques TUGboat INRSTeX pdfTeX LuaTeX XeTeX
MusiXTeX AMSTeX LAMSTeX PiCTeX TeXbook TeXware METAFONT MetaFont PageMaker WordPerfect MacWrite MacDraw
MacPaint QuarkXPress FrameMaker InDesign FontLab FontForge GhostScript Ghostscript JavaScript PowerPoint
LaserJet LaserWriter NeXTstep GNUstep VirtualBox TensorFlow PostgreSQL MySQL SQLite GitHub GitLab CMake
DocBook MathML CommonMark WebAssembly OpenSSL GnuPG FreeBSD NetBSD OpenBSD SunOS MacOS iPad iPhone eBook
HyperCard SmallTalk AppleTalk DejaVu FontGrid BigQuery VMware PowerShell MapReduce SELinux AppArmor NetBeans
PyCharm CPython BeOS VxWorks HotSpot WinMerge TrueColor BoldItalic ShellCheck TeXLive MiKTeX TeXShop
TeXworks LyX AUCTeX BibLaTeX XyPic PSTricks TikZ MetaPlot TypeScript CorelDraw FreeHand PhotoStyler
DesignStudio TypeStyler FontMonger FontChameleon ArtWorks PostScriptum TeXtures OzTeX emTeX DirectTeX
MathType MathCad StarOffice OpenOffice LibreOffice WordStar VisiCalc SuperPaint PixelPaint ImageWriter
DeskWriter StyleWriter ReadySetGo RagTime TeXmacs ePub iBooks eXtensions HyperText WebKit UniCode
""".split()
CAMEL_TAILS = ["world", "week", "user", "news", "line", "ware", "works", "net", "book", "base", "craft", "lab"]
PRODUCT_NAMES = ["Fontographer", "Windows", "PDF", "Illustrator", "Photoshop", "PageMaker", "Word", "Excel",
                 "Emacs", "Acrobat", "Mathematica", "Maple", "Ventura Publisher", "Corel Draw", "Unicode", "HTML",
                 "XML", "SGML", "CSS", "Perl", "Python", "Java", "Oracle", "dBase", "Lotus 1-2-3", "MS-DOS",
                 "OS/2", "System", "Mac OS", "Solaris", "Debian", "Ubuntu", "X11", "Motif", "Tcl/Tk", "Fortran",
                 "Ada", "Pascal", "Modula-2", "Oberon", "Scribe", "troff", "groff", "Lout", "Typo3", "Framemaker",
                 "Multiplan", "NeXTSTEP", "AutoCAD", "SPSS", "MATLAB", "Octave", "Lisp", "Scheme", "Haskell",
                 "Mosaic", "Netscape Navigator", "Internet Explorer", "Firefox", "Opera", "Type 1", "Type 3",
                 "Level 2", "MetaFont", "Omega", "ISO 8859", "Ethernet", "Kermit", "Zmodem", "Gopher"]
ONE_WORD = ["Editorial", "Errata", "Erratum", "Foreword", "Obituary", "Letters", "Colophon", "Preface",
            "Introduction", "Announcements", "Corrigenda", "Addenda", "Miscellanea", "Calendar", "News",
            "Abstracts", "Epilogue", "Postscript", "Index", "Iberica", "Hellenica", "Italica", "Germania",
            "Britannia", "Gallia", "Aegyptiaca", "Babyloniaca", "Byzantina", "Numismatica", "Epigraphica",
            "Typographica", "Hints", "Puzzles", "Reviews", "Bibliography", "Glossary", "Chronology",
            "Acknowledgements", "Contents", "Panorama", "Retrospective", "Memories", "Reflections",
            "Interview", "Correspondence", "Commentary", "Rejoinder", "Reply", "Addendum", "Prologue"]
# Typeface-like names for titles that list several things ("Big Caslon – FF Chelsea – Elroy").
FACE_HEADS = ["Big", "FF", "ITC", "Monotype", "Linotype", "Adobe", "New", "Old Style", "Neue", "Nova", "Pro",
              "Bauer", "Berthold", "URW", "Stempel", "Bitstream", "Emigre", "Font Bureau", "Hoefler", "Agfa"]
FACE_NAMES = ["Caslon", "Chelsea", "Elroy", "Garamond", "Baskerville", "Bodoni", "Didot", "Futura",
              "Helvetica", "Univers", "Frutiger", "Gill Sans", "Optima", "Palatino", "Sabon", "Meta", "Scala",
              "Thesis", "Officina", "Quadraat", "Dolly", "Mrs Eaves", "Filosofia", "Template Gothic",
              "Dead History", "Lucida", "Charter", "Stone", "Minion", "Myriad", "Warnock", "Jenson", "Poliphilus", "Bembo",
              "Janson", "Fournier", "Walbaum", "Clarendon", "Rockwell", "Memphis", "Akzidenz", "Avenir",
              "Syntax", "Rotis", "Zapfino", "Aldus", "Melior", "Trajan", "Lithos", "Mistral", "Peignot"]
LATIN = {
    "n": ["caelo", "anima", "natura deorum", "re publica", "officiis", "bello Gallico", "bello civili",
          "architectura", "agri cultura", "re rustica", "lingua Latina", "generatione animalium", "mundo",
          "sensu", "memoria", "somno", "divinatione", "finibus", "legibus", "oratore", "amicitia", "senectute",
          "providentia", "ira", "clementia", "beneficiis", "brevitate vitae", "consolatione", "aquaeductu",
          "materia medica", "plantis", "coloribus", "mirabilibus", "viris illustribus", "civitate Dei"],
    "gen": ["Romanorum", "Graecorum", "Alexandri", "Augusti", "Hannibalis", "Italiae", "Galliae", "Britanniae",
            "Hispaniae", "Africae", "Aegypti", "Asiae", "urbis Romae", "Pompeiorum", "Athenarum", "Siciliae"],
    "adj": ["antiqua", "nova", "Romana", "Graeca", "Latina", "Italica", "Germanica", "Hispanica", "Gallica",
            "Britannica", "Aegyptiaca", "Byzantina", "Etrusca", "Punica", "Hellenistica", "sacra", "profana"],
    "head": ["Historia", "Res gestae", "Fasti", "Annales", "Commentarii", "Corpus inscriptionum", "Sylloge",
             "Thesaurus", "Tabula", "Monumenta", "Acta", "Itinerarium", "Descriptio", "Chronicon", "Epitome"],
}
ITALIAN = {
    "place": ["Pompei", "Ercolano", "Ostia", "Roma", "Paestum", "Aquileia", "Populonia", "Tarquinia", "Cerveteri",
              "Siracusa", "Agrigento", "Selinunte", "Ravenna", "Verona", "Napoli", "Capua", "Cuma", "Metaponto"],
    "n": ["Pitture", "Mosaici", "Iscrizioni", "Monete", "Sculture", "Ceramiche", "Necropoli", "Scavi",
          "Terme", "Ville", "Templi", "Bronzi", "Vetri", "Gemme", "Lucerne", "Anfore", "Graffiti", "Affreschi"],
}
ANCIENT = ["Aristoteles", "Appian", "Homer", "Platon", "Plato", "Cicero", "Tacitus", "Livius", "Pausanias",
           "Strabon", "Vitruvius", "Plinius", "Ovid", "Vergil", "Herodot", "Thukydides", "Xenophon", "Polybios",
           "Plutarch", "Sueton", "Seneca", "Galen", "Ptolemaios", "Euklid", "Sappho", "Pindar", "Hesiod",
           "Aischylos", "Sophokles", "Euripides", "Aristophanes", "Lucretius", "Catullus", "Horaz", "Martial",
           "Juvenal", "Isidor", "Beda", "Boethius", "Augustinus", "Hieronymus", "Eusebius", "Prokop", "Cassius Dio",
           "Diodor", "Arrian", "Caesar", "Sallust", "Columella", "Varro", "Frontinus", "Ammianus Marcellinus"]
ANON = ["Anonymous", "Anonymus", "Anon.", "Various", "N. N."]
FIRM_HEADS = ["Adobe Systems", "Apple Computer", "Bitstream", "Linotype-Hell", "Monotype Typography",
              "Digital Equipment", "Sun Microsystems", "Aldus", "Altsys", "Quark", "Wolfram Research",
              "Lucent Technologies", "Blue Sky Research", "Y&Y", "Kinch Computer", "ArborText", "Personal TeX",
              "Xerox", "Hewlett-Packard", "Compugraphic", "Berthold", "Agfa", "Macromedia", "Corel", "Claris"]
FIRM_ENDS = ["Inc.", "Inc.", "Corporation", "Corp.", "Ltd.", "GmbH", "AG", "Co.", "plc", "Systems, Inc.", "S.A."]
FIRMS_FIXED = ["Adobe Systems Inc.", "Microsoft Corporation", "AT&T Bell Laboratories", "TeX Users Group",
               "American Mathematical Society", "Unicode Consortium", "World Wide Web Consortium", "IBM",
               "International Organization for Standardization", "Xerox PARC", "DANTE e.V.", "GUTenberg",
               "NTG", "UK TUG", "Free Software Foundation", "The Open Group", "ANSI"]
MAGAZINES = ["TUGboat", "Macworld", "Ergonomics", "Byte", "Baseline", "Typographica", "Emigre", "Eye", "Printing",
             "Hermes", "Gnomon", "Klio", "Chiron", "Latomus", "Phoenix", "Historia", "Antiquity", "Iberica",
             "Gymnasium", "Mnemosyne", "Philologus", "Athenaeum", "Germania", "Britannia", "Archaeometry",
             "Publish", "MacUser", "PCWorld", "Seybold", "Upper and Lower Case", "Fine Print", "Matrix",
             "Visible Language", "Printing History", "Ligature", "Cahiers GUTenberg", "Baskerville",
             "Die TeXnische Komödie", "MAPS", "Biuletyn GUST", "Zpravodaj", "ArsTeXnica", "Eutypon",
             "PracTeX", "Dr. Dobb's", "Unix Review", "Computerworld", "Datamation", "Wired", "Kodex", "Signa"]
MAGAZINE_FORMS = ["{One}: The Magazine of {f}", "{One}: A Journal of {f}", "{Camel}, Publications for the {Camel2} "
                  "Community", "{One}: Zeitschrift für {f}", "{One}. Revue de {f}", "{One} Quarterly",
                  "The {Camel} Journal", "{One}: Newsletter of the {Camel} Users Group", "{Camel} Notes",
                  "{One} and {One2}"]
MAGAZINE_FIELDS = ["Type and Typography", "Printing History", "Book Design", "Desktop Publishing",
                   "Computer Typesetting", "Classical Archaeology", "Ancient History", "Numismatics",
                   "Papyrology", "Epigraphy", "Letterforms", "Graphic Design", "Digital Documents",
                   "Electronic Publishing", "Human Factors", "Scholarly Editing", "the Book Arts"]
ROMAN = ["i", "ii", "iv", "vi", "vii", "viii", "ix", "x", "xi", "xii", "xiv", "xv", "xvi", "xvii", "xviii",
         "xx", "xxii", "xxiv", "xxvi", "xxx", "xxxii", "xl", "xlviii", "lii", "lxiv", "cxx"]
PDF_HOSTS = ["www.example.org", "ftp.example.net", "tug.example.org", "ctan.example.net", "www.example.edu",
             "archive.example.com", "mirrors.example.org"]
SHAPED_SHARE = 0.35
SHAPED_TITLE_FORMS = (["software"] * 5 + ["camel"] * 5 + ["item_list"] * 3 + ["review"] * 3 + ["one_word"] * 3 +
                      ["latin"] * 2 + ["italian"] + ["multivol"] + ["tool"] * 2)


# --- the maker ---------------------------------------------------------------------------------------------

TYPES = (["article-journal"] * 10 + ["book"] * 3 + ["edited-book"] * 1 + ["chapter"] * 3 + ["report"] * 2 +
         ["thesis"] + ["paper-conference"] * 2 + ["webpage"] * 2 + ["article-newspaper"] * 1)
AUTHOR_COUNTS = mi.AUTHOR_COUNTS + [12, 14, 16, 19, 21, 25]
NAME_FORMS = mi.NAME_FORMS + ["world"] * 14 + ["world_particle"] * 3 + ["world_dropping", "world_suffix",
                                                                         "initials"]
TITLE_FORMS = mi.TITLE_FORMS + ["varied"] * 14 + ["foreign"] * 5 + ["sentences"] * 2 + [
    "product_end", "abbrev_end2", "acronym", "bracket", "quotation", "question2", "dash"] + [
    "package"] * 7 + ["words"] * 6 + ["words_foreign"] * 4 + ["notation"] * 3 + ["described"] * 2


class VariedMaker(mi.Maker):
    """make_items's Maker with wider pools: about half of its draws come from the new ones."""

    def given(self):
        x = self.r.random()
        if x < 0.08:
            return self.pick(vp.PROPER_EN)
        return self.pick(GIVEN_WORLD) if x < 0.54 else super().given()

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
            x = self.r.random()
            if x < 0.45 and "non-dropping-particle" not in p and "dropping-particle" not in p:
                p["family"] = self.pick(FAMILIES_WORLD) if x < 0.35 else self.pick(vp.PROPER_EN)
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
        if form in SHAPED_TITLE_FORMS:
            return self.shaped_title(form)
        if form in ("package", "words", "words_foreign", "notation", "described"):
            return self.vocab_title(form)
        return super().title_once(form, year, kind)

    # --- vocabularies of real published metadata ---

    def field(self):
        x = self.r.random()
        if x < 0.25:
            return self.pick(mi.JOURNAL_FIELDS)
        if x < 0.5:
            return cap(self.pick(vp.FIELDS_EN))
        if x < 0.7:
            return f"{self.pick(FIELD_ADJ)} {cap(self.pick(vp.FIELDS_EN + vp.DESC_WORDS))}"
        if x < 0.85:
            return f"{cap(self.pick(vp.DESC_WORDS))} {self.pick(FIELD_TAILS)}"
        return f"{cap(self.pick(vp.WORDS_EN))} {self.pick(FIELD_TAILS)}"

    def iso4(self, name):
        """An ISO 4 style abbreviation of a journal name (`Journal of Applied Physics` -> `J. Appl. Phys.`):
        the common words from the table, other long words cut after the consonants of a syllable or two."""
        out = []
        for w in name.replace(",", "").replace(":", "").split():
            if w in ISO4_DROP:
                continue
            if w in ISO4:
                out.append(ISO4[w])
            elif len(w) <= 5 or not w[0].isupper() or not w.isalpha():
                out.append(w)
            else:
                out.append(self.cut(w))
        if len(out) < 2:
            return None
        if self.r.random() < 0.3:
            return " ".join(x.rstrip(".") for x in out)  # as Vancouver and the medical lists print them
        return " ".join(out)

    def cut(self, word):
        vowels = "aeiouyAEIOUYäöüéèàáíóúâêô"
        groups = 1 if len(word) <= 8 else self.r.choice([1, 2])
        i, seen = 0, 0
        while i < len(word):
            while i < len(word) and word[i] not in vowels:
                i += 1
            while i < len(word) and word[i] in vowels:
                i += 1
            j = i
            while j < len(word) and word[j] not in vowels:
                j += 1
            seen += 1
            if seen >= groups or j >= len(word):
                i = j
                break
            i = j
        return word if i >= len(word) - 1 else word[:i] + "."

    def journal(self):
        if self.r.random() < 0.4:
            return super().journal()
        f, f2 = self.field(), self.field()
        full = self.pick(JOURNAL_FORMS_REAL).format(
            f=f, f2=f2, n=self.pick(NATIONS), L=self.pick("ABCDE"), de=self.pick(vp.NOUNS_DE),
            fr=self.pick(vp.WORDS_FR), it=self.pick(vp.WORDS_IT), es=self.pick(vp.WORDS_ES))
        short = self.iso4(full)
        out = {"container-title": full}
        x = self.r.random()
        if short and x < 0.3:
            out["container-title"] = short  # lists typed from abbreviated sources carry only the short name
        elif short and x < 0.75:
            out["container-title-short"] = short
        return out

    def city(self):
        x = self.r.random()
        if x < 0.3:
            return self.pick(CITIES_WORLD)
        if x < 0.5:
            return self.pick(vp.ZONE_CITIES)
        if x < 0.7:
            town = self.pick(vp.PROPER_EN)
            if self.r.random() < 0.25:
                town = self.pick([f"{town} {self.pick(TOWN_TAILS)}", f"Upper {town} {self.pick(TOWN_TAILS)}",
                                  f"New {town}", f"{town}ville", f"Fort {town}", f"East {town}"])
            state = self.pick([self.pick(STATES), self.pick(STATES), self.pick(STATES_OLD), self.pick(STATES_FULL)])
            return f"{town}, {state}"
        if x < 0.8:
            return f"{self.pick(vp.ZONE_CITIES + CITIES_WORLD)}, {self.pick(COUNTRY_TAILS + vp.COUNTRIES)}"
        if x < 0.92:
            a, b, c = (self.pick(vp.ZONE_CITIES + CITIES_WORLD) for _ in range(3))
            return self.pick([f"{a}, {b}", f"{a} and {b}", f"{a}; {b}", f"{a}/{b}", f"{a} · {b} · {c}",
                              f"{a}, {b}, {c}", f"{a} – {b}"])
        return self.pick(vp.PROPER_EN)

    def chem(self):
        parts = []
        for _ in range(self.r.randint(1, 4)):
            n = self.r.choice(["", "", "2", "3", "4", "6", "0.5", "x", "1-x"])
            parts.append(self.pick(CHEM_ELEMENTS) + n)
        return "".join(parts) + self.pick(["", "", "", "-δ", "(OH)2", "·H2O", "+", "2−"])

    def foreign_words(self, lang):
        pool = {"de": vp.NOUNS_DE, "fr": vp.WORDS_FR, "es": vp.WORDS_ES, "it": vp.WORDS_IT, "pt": vp.WORDS_PT}[lang]
        links = LINK_WORDS[lang]
        words = [self.pick(pool) for _ in range(self.r.randint(2, 5))]
        out = words[0]
        for w in words[1:]:
            out += f" {self.pick(links)} {w}" if self.r.random() < 0.6 else f" {w}"
        if lang == "de" and self.r.random() < 0.5:
            out += f" {self.pick(vp.WORDS_DE)}"
        return cap(out)

    def vocab_phrase(self):
        x = self.r.random()
        if x < 0.4:
            return self.pick(vp.DESCRIPTIONS)
        words = [self.pick(vp.WORDS_EN if self.r.random() < 0.5 else vp.DESC_WORDS) for _ in range(4)]
        a, b, c, d = words
        return self.pick([f"{a} {b} and {c}", f"the {a} of {b} {c}", f"{a} {b} in {c} {d}", f"{a}, {b} and {c}",
                          f"{a} {b}: {c} and {d}", f"on the {a} {b}", f"{a} {b} for {c} {d}",
                          f"{a} of {self.pick(vp.ZONE_CITIES)}", f"{a} and {b} in {self.pick(vp.COUNTRIES)}"])

    def vocab_title(self, form):
        if form == "package":
            d = self.pick(vp.DESCRIPTIONS)
            return self.pick([d, d, d, f"{d}: {self.pick(mi.METHODS)}", f"{d}, {self.pick(ENDINGS)}",
                              f"{d} ({self.pick(ACRONYMS)})", f"{cap(self.vocab_phrase())}: {d.lower()}"])
        if form == "words":
            return cap(self.vocab_phrase())
        if form == "words_foreign":
            lang = self.pick(["de", "de", "fr", "es", "it", "pt"])
            t = self.foreign_words(lang)
            return self.pick([t, t, f"{t}: {self.foreign_words(lang).lower()}", f"{t}. {self.foreign_words(lang)}"])
        if form == "notation":
            ch, m = self.chem(), self.pick(MATH_NOTATION)
            v = self.pick([self.varied_phrase(), self.vocab_phrase()])
            return self.pick([f"{cap(v)} in {ch}", f"{ch}: {v}", f"The {ch} {self.pick(vp.DESC_WORDS)}",
                              f"{cap(v)} for {m}", f"On {m} and {v}", f"{cap(v)} of {ch} and {ch}",
                              f"{m}: {v}", f"{cap(v)} ({m})"])
        if form == "described":
            s1 = self.pick(vp.SENTENCES).rstrip(".")
            return self.pick([s1, f"{cap(self.vocab_phrase())}. {s1}", f"{s1}. {cap(self.vocab_phrase())}"])
        raise ValueError(form)

    # --- shapes of real lists ---

    def camel(self):
        x = self.r.random()
        if x < 0.6:
            return self.pick(CAMEL)
        w, w2 = self.pick(LICENSE_WORDS), self.pick(LICENSE_WORDS)
        if x < 0.75:
            return cap(w) + cap(w2[:self.r.randint(3, 6)])
        if x < 0.85:
            return cap(w[:self.r.randint(3, 6)]) + self.pick(CAMEL_TAILS)
        if x < 0.93:
            return "".join(self.r.choice("ABCDEFGHIJKLMNOPRSTUVW") for _ in range(self.r.randint(2, 4))) + "TeX"
        return "TeX" + w[self.r.randint(1, 3):]

    def version(self):
        r = self.r
        return self.pick([f"{r.randint(1, 9)}.{r.randint(0, 9)}", f"{r.randint(1, 9)}.{r.randint(0, 9)}.{r.randint(0, 9)}",
                          str(r.randint(2, 12)), f"{r.randint(1, 4)}.{r.randint(0, 20)}", self.pick(["95", "2000", "NT", "XP"]),
                          f"v{r.randint(1, 5)}.{r.randint(0, 9)}", f"{r.randint(1, 9)}.{r.randint(0, 9)}{self.pick('abc')}",
                          "3.14159", "2e", "2.09", "1.0"])

    def product(self):
        x = self.r.random()
        name = (self.pick(PRODUCT_NAMES) if x < 0.5 else self.camel() if x < 0.75
                else self.pick(PROGRAMS_MAN) if x < 0.9 else cap(self.pick(PROGRAMS_MAN)))
        return f"{name} {self.version()}" if self.r.random() < 0.8 else name

    def word(self):
        return self.pick(LICENSE_WORDS) if self.r.random() < 0.6 else self.topic()

    def list_item(self):
        x = self.r.random()
        if x < 0.35:
            return self.pick([f"{self.pick(FACE_HEADS)} {self.pick(FACE_NAMES)}", self.pick(FACE_NAMES)])
        if x < 0.55:
            return self.camel()
        if x < 0.7:
            return self.product()
        if x < 0.85:
            return cap(self.word())
        return f"{cap(self.word())} {self.word()}"

    def reviewed(self):
        p = self.person(self.pick(["plain", "world", "accent"]))
        name = f"{p['given']} {p['family']}"
        work = self.pick([cap(self.varied_phrase()), cap(self.phrase()), self.tool_title(), f"The {cap(self.word())}",
                          f"{self.camel()} for {cap(self.word())}"])
        return name, work

    def tool_title(self):
        d = self.pick(TOOL_DESCRIPTIONS)
        return self.pick([cap(d), f"{self.pick(PROGRAMS_MAN)}: {d}", f"{cap(self.pick(PROGRAMS_MAN))} — {d}",
                          f"{cap(d)} with {self.product()}"])

    def shaped_title(self, form):
        v, w, c = self.varied_phrase, self.word, self.camel
        if form == "software":
            pr = self.product()
            return self.pick([pr, f"{pr}: {v()}", f"{cap(v())} with {pr}", f"Review of {pr}",
                              f"What's new in {pr}", f"{pr} and {self.product()}", f"{pr} for the {c()}",
                              f"Using {pr} to {self.pick(['typeset', 'print', 'convert', 'index'])} {w()}",
                              f"{pr} — {self.pick(['a review', 'first impressions', 'a tutorial', 'an update'])}"])
        if form == "camel":
            return self.pick([f"{c()} for {w()}", f"The {c()} {self.pick(mi.NOUNS2)}", f"{c()} and {c()}: {v()}",
                              f"{cap(v())} in {c()}", f"Typesetting {w()} with {c()}", f"{c()} tips and tricks",
                              f"Macros for {c()}", f"{c()} news", f"{c()}", f"{c()} {self.version()} and {c()}",
                              f"A {c()} package for {w()} {w()}", f"{cap(w())} in {c()} and {c()}"])
        if form == "item_list":
            sep = self.pick([" – ", " – ", "; ", " — ", " · ", " / "])
            return sep.join(self.list_item() for _ in range(self.r.randint(2, 5)))
        if form == "review":
            name, work = self.reviewed()
            ed = self.pick(["ed.", "eds.", "editor", "(ed.)", "Hrsg."])
            return self.pick([f"Book review: {name}, {work}", f"{name}, ed., {work}", f"{name}, {ed}, {work}",
                              f"Review of {work} by {name}", f"{work}, by {name}", f"Reviews: {name}, {work}",
                              f"{name}: {work}", f"Rezension: {name}, {work}", f"[Review of] {name}, {work}"])
        if form == "one_word":
            x = self.r.random()
            return (self.pick(ONE_WORD) if x < 0.3 else cap(self.pick(LICENSE_WORDS)) if x < 0.7 else c() if x < 0.85
                    else self.pick(mi.PLACES).replace("the ", ""))
        if form == "latin":
            la = LATIN
            return self.pick([f"De {self.pick(la['n'])}", f"{self.pick(la['head'])} {self.pick(la['gen'])}",
                              f"{self.pick(la['head'])} {self.pick(la['adj'])}", f"Liber de {self.pick(la['n'])}",
                              f"De {self.pick(la['n'])} libri {self.pick(['duo', 'tres', 'IV', 'X'])}",
                              f"{self.pick(la['head'])} {self.pick(la['gen'])}: {self.pick(la['n'])}"])
        if form == "italian":
            it = ITALIAN
            pl, n, n2 = self.pick(it["place"]), self.pick(it["n"]), self.pick(it["n"]).lower()
            return self.pick([f"{pl}: {n} e {n2}", f"{n} e {n2} di {pl}", f"{pl} antica", f"Scavi di {pl}",
                              f"{n} di {pl}: catalogo", f"{pl}. {n} e {n2}"])
        if form == "multivol":
            t = cap(self.pick([self.phrase(), self.varied_phrase(), f"{c()} {self.pick(mi.NOUNS2)}"]))
            a = self.r.randint(1, 3)
            b = a + self.r.randint(1, 12)
            return self.pick([f"{t}, Vols. {a}–{b}", f"{t}. Vol. {b}", f"{t} ({b} vols.)", f"{t}, Band {a}",
                              f"{t}, Vols. {a}-{b}", f"{t}. Tome {self.pick(['II', 'III', 'IV', 'V', 'VI'])}"])
        if form == "tool":
            return self.tool_title()
        raise ValueError(form)

    def shaped_journal(self):
        x = self.r.random()
        if x < 0.45:
            return {"container-title": self.pick(MAGAZINES)}
        if x < 0.65:
            return {"container-title": self.pick([self.camel(), cap(self.word()) + self.pick(CAMEL_TAILS),
                                                  cap(self.pick(LICENSE_WORDS))])}
        one = self.pick(MAGAZINES + ONE_WORD[20:30])
        return {"container-title": self.pick(MAGAZINE_FORMS).format(
            One=one, One2=self.pick(MAGAZINES), Camel=self.camel(), Camel2=self.camel(), f=self.pick(MAGAZINE_FIELDS))}

    def shaped_author(self, n):
        x = self.r.random()
        if x < 0.3:
            return [{"family": self.pick(ANCIENT)}]
        if x < 0.4:
            return [{"literal": self.pick(ANCIENT)}]
        if x < 0.5:
            return [{"literal": self.pick(ANON)}]
        if x < 0.85:
            return [{"literal": self.firm()}]
        # an ancient author with a modern editor in the author's place is rare; a one-word name among others
        out = self.people(max(1, n), "plain")
        out[self.r.randrange(len(out))] = {"family": self.pick(ANCIENT)}
        return out

    def firm(self):
        x = self.r.random()
        if x < 0.35:
            return self.pick(FIRMS_FIXED)
        head = self.pick(FIRM_HEADS) if x < 0.7 else f"{self.camel()} {self.pick(['Systems', 'Software', 'Graphics', 'Press', 'Type Foundry', 'Research'])}"
        return f"{head} {self.pick(FIRM_ENDS)}" if self.r.random() < 0.8 else head

    def page_count(self):
        n = str(self.r.randint(24, 1200))
        rom = self.pick(ROMAN)
        return self.pick([n, n, f"{rom} + {n}", f"{rom} + {n}", f"{rom}, {n}", f"{rom}+{n}", f"{rom} + {n} + {self.r.randint(2, 40)}"])

    def pdf_url(self):
        stem = self.pick([self.pick(PROGRAMS_MAN), self.camel().lower(), f"tb{self.r.randint(10, 130)}{self.pick(mi.FAMILIES).lower()}",
                          "-".join(self.word() for _ in range(self.r.randint(1, 3)))])
        path = self.pick(["pub", "TUGboat", "docs", "papers", "tb" + str(self.r.randint(1, 40)) + "-" + str(self.r.randint(1, 4)),
                          "info/" + self.pick(PROGRAMS_MAN), "pdf", "archive/" + str(self.r.randint(1980, 2024))])
        scheme = self.pick(["https", "https", "http", "ftp"])
        return f"{scheme}://{self.pick(PDF_HOSTS)}/{path}/{stem}.pdf"

    def phrase(self):
        x = self.r.random()
        return super().phrase() if x < 0.4 else self.varied_phrase() if x < 0.75 else self.vocab_phrase()

    def publisher(self):
        x = self.r.random()
        if x < 0.25:
            return self.pick(PUBLISHERS_WORLD)
        if x < 0.5:
            return super().publisher()
        fams = [self.pick(FAMILIES_WORLD) if self.r.random() < 0.6 else self.pick(vp.PROPER_EN) for _ in range(3)]
        return self.pick(PUBLISHER_FORMS_REAL).format(
            F=fams[0], F2=fams[1], F3=fams[2], P=self.pick(vp.PROPER_EN + FAMILIES_WORLD),
            C=self.pick(vp.ZONE_CITIES + vp.PROPER_EN), D=cap(self.pick(vp.DESC_WORDS)), n=self.pick(NATIONS),
            f=self.field(), de=self.pick(vp.NOUNS_DE))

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
    n_shaped = round(count * SHAPED_SHARE)
    shaped = [True] * n_shaped + [False] * (count - n_shaped)
    r.shuffle(shaped)
    shaped_titles = iter(mi.deal(r, SHAPED_TITLE_FORMS, n_shaped))
    items = []
    for i in range(count):
        # A shaped item takes a title of a real list's shape (keeping the dealt one for the rest) and may take
        # a journal, author, page count or link of one too.
        title = next(shaped_titles) if shaped[i] and r.random() < 0.85 else titles[i]
        items.append(make_item(m, f"{prefix}{seed}-{i + 1}", types[i], counts[i], names[i], title, shaped[i]))
    year_letters(items)
    return items


def make_item(m, ident, kind, n_authors, name_form, title_form, shaped=False):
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
    if shaped and r.random() < 0.3 and kind != "thesis":
        people = m.shaped_author(n_authors if n_authors <= 3 else 2)
    if kind == "edited-book":
        item["editor"] = m.people(min(n_authors, 4), name_form)
    elif not (kind == "webpage" and r.random() < 0.15):
        item["author"] = people
    dated_year = year if "date-parts" in item.get("issued", {}) else None
    item["title"] = m.title(title_form, dated_year, kind)
    fill_kind(m, item, kind, year)
    if shaped:
        fill_shaped(m, item, kind)
    if r.random() < 0.05 and kind != "webpage":
        item["note"] = r.choice(["In Norwegian", "With an English summary", "Reprint", "Unpublished manuscript",
                                 "Original work published 1923", "Retrieved from the archive"])
    return item


def fill_kind(m, item, kind, year):
    r = m.r
    if kind == "article-journal":
        item.update(m.journal())
        item["volume"] = str(r.randint(1, 240)) if r.random() < 0.95 else m.pick(VOLUMES_REAL)
        if r.random() < 0.7:
            item["issue"] = r.choice([str(r.randint(1, 12)), str(r.randint(1, 4)),
                                      f"{r.randint(1, 6)}-{r.randint(7, 12)}",
                                      m.pick(ISSUES_REAL) if r.random() < 0.5 else str(r.randint(1, 12))])
        if "literal" not in item.get("issued", {}):
            item["page"] = r.choice([m.pages(), m.pages(), f"e{r.randint(1000, 99999)}", str(r.randint(1, 400))])
        if r.random() < 0.6:
            item["DOI"] = m.doi(year)
        elif r.random() < 0.2:
            item["URL"] = m.url()
    elif kind in ("book", "edited-book"):
        item["publisher"] = m.publisher()
        if r.random() < 0.85:
            item["publisher-place"] = m.city()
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
        item["publisher-place"] = m.city()
        item["page"] = m.pages()
        if r.random() < 0.15:
            item["edition"] = str(r.randint(2, 5))
    elif kind == "report":
        item["publisher"] = m.corporate() if r.random() < 0.5 else m.publisher()
        if r.random() < 0.8:
            item["publisher-place"] = m.city()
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
        item["publisher-place"] = m.city()
    elif kind == "paper-conference":
        proc, event = m.proceedings(year)
        item["container-title"] = proc
        if r.random() < 0.5:
            item["event"] = event
            item["event-place"] = m.city()
        item["publisher"] = m.publisher()
        if r.random() < 0.6:
            item["publisher-place"] = m.city()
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
            item["publisher-place"] = m.city()


def fill_shaped(m, item, kind):
    """Fields as real lists of typography, software and classics have them."""
    r = m.r
    if kind == "article-journal":
        x = r.random()
        if x < 0.08:
            # a periodical cited as a whole: its title is its container's
            item.update(m.shaped_journal())
            item["title"] = item["container-title"]
            item.pop("container-title-short", None)
            item.pop("page", None)
            if r.random() < 0.5:
                item["ISSN"] = f"{r.randint(0, 9999):04d}-{r.randint(0, 999):03d}{r.choice('0123456789X')}"
        elif x < 0.7:
            item.pop("container-title-short", None)
            item.update(m.shaped_journal())
        if "page" in item and r.random() < 0.12:
            item["page"] = r.choice(["??–??", "??-??", "??"])
    if kind in ("book", "edited-book"):
        if r.random() < 0.5:
            item["number-of-pages"] = m.page_count()
        if r.random() < 0.15:
            n = r.randint(2, 12)
            item["number-of-volumes"] = str(n)
            if r.random() < 0.5:
                item["volume"] = r.choice([f"1–{n}", f"1-{n}", f"I–{['II', 'III', 'IV', 'V'][min(n, 5) - 2]}"])
            else:
                item.pop("volume", None)
        if r.random() < 0.15:
            item["ISBN"] = f"{r.randint(0, 3)}-{r.randint(100, 999)}-{r.randint(10000, 99999)}-{r.choice('0123456789X')}"
    if kind in ("article-journal", "report", "book", "paper-conference") and "URL" not in item and r.random() < 0.25:
        item["URL"] = m.pdf_url()
        if r.random() < 0.3:
            item["accessed"] = accessed(r)
    elif kind == "webpage" and r.random() < 0.4:
        item["URL"] = m.pdf_url()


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
