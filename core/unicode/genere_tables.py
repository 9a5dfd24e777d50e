#!/usr/bin/env python3
"""Builds the compiled-in character tables of the core library.

The tables hold the Basic Multilingual Plane as it stood in Unicode 6.0. They are derived at build
time from the Unicode Character Database installed on the build machine (Debian's unicode-data,
usually a later version): characters whose age is above 6.0 are left out, and so are mappings that
point to such characters.

Usage: genere_tables.py <folder of the UCD files> <output .cpp>
"""

import os
import re
import sys

VERSION_CIBLE = (6, 0)


def erreur(message):
    sys.stderr.write("genere_tables.py: " + message + "\n")
    sys.exit(1)


def lignes_donnees(chemin):
    with open(chemin, encoding="utf-8") as f:
        for ligne in f:
            ligne = ligne.split("#", 1)[0].strip()
            if ligne:
                yield [champ.strip() for champ in ligne.split(";")]


def plage(texte):
    if ".." in texte:
        debut, fin = texte.split("..")
        return int(debut, 16), int(fin, 16)
    return int(texte, 16), int(texte, 16)


# ---------------------------------------------------------------------------------------------
# Reading the database

def lis_ages(dossier):
    chemin = os.path.join(dossier, "DerivedAge.txt")
    with open(chemin, encoding="utf-8") as f:
        entete = f.readline()
    m = re.search(r"DerivedAge-(\d+)\.(\d+)", entete)
    if not m:
        erreur("cannot read the version of " + chemin)
    if (int(m.group(1)), int(m.group(2))) < VERSION_CIBLE:
        erreur("the Unicode data is older than 6.0: " + entete.strip())
    ages = {}
    vu_cible = False
    for champs in lignes_donnees(chemin):
        debut, fin = plage(champs[0])
        if debut > 0xFFFF:
            continue
        majeur, mineur = (int(x) for x in champs[1].split("."))
        if (majeur, mineur) == VERSION_CIBLE:
            vu_cible = True
        for c in range(debut, min(fin, 0xFFFF) + 1):
            ages[c] = (majeur, mineur)
    if not vu_cible:
        erreur("no character of age 6.0 in " + chemin)
    return ages


def present(ages, c):
    """True when the code point was assigned in 6.0 or earlier."""
    return c in ages and ages[c] <= VERSION_CIBLE


class Caractere:
    __slots__ = ("code", "categorie", "classe", "decomposition", "compatibilite",
                 "majuscule", "minuscule", "individuel")

    def __init__(self, code):
        self.code = code
        self.categorie = "Cn"
        self.classe = 0
        self.decomposition = []      # mapping as in the database
        self.compatibilite = False   # the mapping carries a <tag>
        self.majuscule = None
        self.minuscule = None
        self.individuel = False      # listed on a line of its own (not a range interior)


def lis_unicodedata(dossier, ages):
    chemin = os.path.join(dossier, "UnicodeData.txt")
    cars = {}
    debut_plage = None
    for champs in lignes_donnees(chemin):
        code = int(champs[0], 16)
        nom = champs[1]
        if nom.endswith(", Last>"):
            # The interior of a range takes the range's properties.
            for c in range(debut_plage + 1, min(code, 0x10000)):
                if present(ages, c):
                    car = Caractere(c)
                    car.categorie = champs[2]
                    cars[c] = car
        if nom.endswith(", First>"):
            debut_plage = code
        if code > 0xFFFF or not present(ages, code):
            continue
        car = Caractere(code)
        car.individuel = True
        car.categorie = champs[2]
        car.classe = int(champs[3])
        if champs[5]:
            morceaux = champs[5].split()
            if morceaux[0].startswith("<"):
                car.compatibilite = True
                morceaux = morceaux[1:]
            car.decomposition = [int(x, 16) for x in morceaux]
        if champs[12]:
            car.majuscule = int(champs[12], 16)
        if champs[13]:
            car.minuscule = int(champs[13], 16)
        cars[code] = car
    # A mapping to a character that 6.0 did not have is dropped.
    for car in cars.values():
        if car.majuscule is not None and not present(ages, car.majuscule):
            car.majuscule = None
        if car.minuscule is not None and not present(ages, car.minuscule):
            car.minuscule = None
    # General categories that changed after 6.0 for characters used by the flags.
    anciennes_categories = {0x180E: "Zs"}
    for c in list(range(0x13A0, 0x13F5)) + list(range(0x10D0, 0x10FB)):
        anciennes_categories[c] = "Lo"
    for c, cat in anciennes_categories.items():
        if c in cars:
            cars[c].categorie = cat
    return cars


def lis_exclusions(dossier, ages):
    exclus = set()
    for champs in lignes_donnees(os.path.join(dossier, "CompositionExclusions.txt")):
        debut, fin = plage(champs[0])
        for c in range(debut, fin + 1):
            if c <= 0xFFFF and present(ages, c):
                exclus.add(c)
    return exclus


def lis_nfc_qc(dossier, ages):
    qc = {}
    for champs in lignes_donnees(os.path.join(dossier, "DerivedNormalizationProps.txt")):
        if len(champs) >= 3 and champs[1] == "NFC_QC":
            debut, fin = plage(champs[0])
            for c in range(debut, min(fin, 0xFFFF) + 1):
                if present(ages, c):
                    qc[c] = champs[2]
    return qc


# ---------------------------------------------------------------------------------------------
# Derived data

def decomposition_complete(cars, c, avec_compatibilite=True):
    car = cars.get(c)
    if car is None or not car.decomposition or (car.compatibilite and not avec_compatibilite):
        return [c]
    resultat = []
    for d in car.decomposition:
        resultat.extend(decomposition_complete(cars, d, avec_compatibilite))
    return resultat


def plages(*morceaux):
    ensemble = set()
    for m in morceaux:
        if isinstance(m, tuple):
            ensemble.update(range(m[0], m[1] + 1))
        else:
            ensemble.add(m)
    return ensemble


BLANCS_TYPOGRAPHIQUES = plages(0x0005, (0x0009, 0x000D), 0x0011, 0x00A0, 0x1680, 0x180E,
                               (0x2000, 0x200A), 0x202F, 0x205F, 0x3000)
APOSTROPHES_TYPOGRAPHIQUES = plages(0x0060, 0x00B4, 0x2018, 0x2019)
TIRETS_TYPOGRAPHIQUES = plages(0x058A, 0x05BE, 0x1806, (0x2010, 0x2015), 0x2053, 0x2212, 0x2E17,
                               0x301C, 0x3030, 0x30A0, 0x30FB, 0xFE31, 0xFE32, 0xFE58, 0xFE63,
                               0xFF0D, 0xFF65)

SANS_ACCENT_INCHANGE = plages(0x00A8, 0x00AA, 0x00AF, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B8,
                              0x00B9, 0x00BA, (0x02D8, 0x02DD), (0x1D62, 0x1D6A), 0x2026,
                              (0x2070, 0x209C), 0x2122, 0x2260, 0x2C7C, 0xFB01, 0xFB02)

TIRETS_COURTS = [0x2012, 0x2013, 0x2212, 0xFE32]
TIRETS_LONGS = [0x2014, 0x2015, 0x2053, 0x301C, 0x3030, 0x30A0, 0xFE31, 0xFE58]
TRAITS_D_UNION = [0x2010, 0x2011, 0x058A, 0x05BE, 0x1806, 0x2E17, 0x30FB, 0xFE63, 0xFF0D, 0xFF65]

# Flags: (byte, bit).
MAJUSCULE = (0, 0x08)
MINUSCULE = (0, 0x10)
CONSONNE = (0, 0x20)
VOYELLE = (0, 0x40)
CHIFFRE = (0, 0x80)
OUVRANT = (1, 0x02)
FERMANT = (1, 0x04)
TREMA = (1, 0x20)
CEDILLE = (1, 0x40)
TILDE = (1, 0x80)
PONCTUATION = (2, 0x01)
BLANC = (2, 0x02)
ESPACE_SEPARATEUR = (2, 0x04)
FIN_DE_PHRASE = (2, 0x08)
FIN_DE_LIGNE = (2, 0x10)
TIRET_LONG = (2, 0x40)
TIRET_COURT = (2, 0x80)
SEPARATEUR_MOT = (3, 0x02)
SEPARATEUR_PHRASE = (3, 0x04)
APOSTROPHE = (4, 0x10)
ALPHABETIQUE = (5, 0x02)
CONSONNE_ELISION = (5, 0x20)
LIGATURE = (6, 0x04)
MARQUE_COMBINATOIRE = (6, 0x08)
ESPACE_FINE = (6, 0x10)

BLANCS = plages(0x0005, (0x0009, 0x000D), 0x0011, 0x0020, 0x00A0, 0x1680, 0x180E, (0x2000, 0x200A),
                0x2028, 0x2029, 0x202F, 0x205F, 0x3000)
FINS_DE_LIGNE = plages((0x000A, 0x000E), 0x0011, 0x2028, 0x2029)
APOSTROPHES = plages(0x0027, 0x0060, 0x00B4, 0x02BC, 0x055A, 0x2018, 0x2019, 0xFF07)
LIGATURES = plages(0x00C6, 0x00DF, 0x00E6, 0x0152, 0x0153)
PONCTUATION_LATIN1 = plages(0x21, 0x22, 0x27, 0x28, 0x29, 0x2C, 0x2E, 0x3A, 0x3B, 0x3F, 0x7B, 0x7D)
SEPARATEURS_MOT_LATIN1 = plages((0x09, 0x0E), 0x11, (0x20, 0x22), (0x26, 0x2F), (0x3A, 0x3F),
                                (0x5B, 0x5D), 0x60, 0x7B, 0x7D, 0xA0, 0xAB, 0xB4, 0xBB)
# Beyond Latin-1, words are separated by the punctuation, dashes, quotation marks and brackets of
# the punctuation blocks, by the common mathematical operators and by the thin spaces.
BLOCS_PONCTUATION = [(0x2000, 0x206F), (0x2E00, 0x2E7F), (0x3000, 0x303F), (0xFE30, 0xFE4F)]
OPERATEURS_SEPARATEURS = plages(0x2212, 0x2215, 0x2217, 0x2219, 0x221E, 0x2248,
                                0x2260, 0x2261, 0x2264, 0x2265)
FINS_DE_PHRASE = plages(0x0021, 0x002E, 0x003F, 0x037E, 0x0589, 0x061F, 0x06D4, 0x0964, 0x0965,
                        0x2026, 0x203C, 0x203D, (0x2047, 0x2049), 0x3002, 0xFE52, 0xFE56, 0xFE57,
                        0xFF01, 0xFF0E, 0xFF1F, 0xFF61)
MAJUSCULE_EXCLUS = plages(0x03A9)
MINUSCULE_EXCLUS = plages(0x00B5, 0x00DF, 0x0131, 0x0192, 0xFB01, 0xFB02)
MINUSCULE_EN_PLUS = plages((0x1D62, 0x1D6A), 0x2C7C)
ALPHABETIQUE_EXCLUS = plages(0x00AA, 0x00B5, 0x00BA, 0x00D8, 0x00DF, 0x00F8, 0x0131, 0x0192,
                             0x02C6, 0x02C7, 0x03A9, 0x03C0, 0x2183, 0xFB01, 0xFB02)
BASES_VOYELLES = set(ord(x) for x in "AEIOUYaeiouy\u00c6\u00e6\u0152\u0153\u00d8\u00f8")
CONSONNES_ELISION = set(ord(x) for x in "cdjlmnstCDJLMNST")
THIN_SPACES = plages(0x2009, 0x200A, 0x202F)

# The flags that membership of a list decides alone.
DRAPEAUX_PAR_LISTE = [
    (BLANCS, BLANC),
    (FINS_DE_PHRASE, FIN_DE_PHRASE),
    (FINS_DE_LIGNE, FIN_DE_LIGNE),
    (set(TIRETS_LONGS), TIRET_LONG),
    (set(TIRETS_COURTS) | set(TRAITS_D_UNION) | {0x002D}, TIRET_COURT),
    (FINS_DE_PHRASE | FINS_DE_LIGNE, SEPARATEUR_PHRASE),
    (APOSTROPHES, APOSTROPHE),
    (CONSONNES_ELISION, CONSONNE_ELISION),
    (LIGATURES, LIGATURE),
    (THIN_SPACES, ESPACE_FINE),
]


def drapeaux_de(cars, c):
    car = cars.get(c)
    octets = [0] * 8

    def mets(drapeau):
        octets[drapeau[0]] |= drapeau[1]

    cat = car.categorie if car else "Cn"
    lettre = cat.startswith("L")
    if cat == "Lu" and c not in MAJUSCULE_EXCLUS:
        mets(MAJUSCULE)
    if (cat == "Ll" and c not in MINUSCULE_EXCLUS) or c in MINUSCULE_EN_PLUS:
        mets(MINUSCULE)
    alphabetique = lettre and c not in ALPHABETIQUE_EXCLUS
    if alphabetique:
        mets(ALPHABETIQUE)
    base = decomposition_complete(cars, c)[0]
    voyelle = base in BASES_VOYELLES and (lettre or cat in ("Nl", "So"))
    if voyelle:
        mets(VOYELLE)
    elif alphabetique:
        mets(CONSONNE)
    if cat == "Nd":
        mets(CHIFFRE)
    if cat in ("Ps", "Pi"):
        mets(OUVRANT)
    if cat in ("Pe", "Pf"):
        mets(FERMANT)
    if lettre:
        canonique = decomposition_complete(cars, c, False)
        for marque, drapeau in ((0x0308, TREMA), (0x0327, CEDILLE), (0x0303, TILDE)):
            if marque in canonique:
                mets(drapeau)
    if c < 0x100:
        if c in PONCTUATION_LATIN1:
            mets(PONCTUATION)
    elif cat in ("Po", "Ps", "Pe", "Pi", "Pf"):
        mets(PONCTUATION)
    if cat == "Zs":
        mets(ESPACE_SEPARATEUR)
    separateur = False
    if c < 0x100:
        separateur = c in SEPARATEURS_MOT_LATIN1
    elif c in (0x2009, 0x202F) or c in OPERATEURS_SEPARATEURS:
        separateur = True
    elif cat.startswith("P") and cat != "Pc":
        separateur = any(d <= c <= f for d, f in BLOCS_PONCTUATION)
    if separateur:
        mets(SEPARATEUR_MOT)
    if cat in ("Mn", "Mc", "Me"):
        mets(MARQUE_COMBINATOIRE)
    for liste, drapeau in DRAPEAUX_PAR_LISTE:
        if c in liste:
            mets(drapeau)
    return octets


def ligne_caractere(cars, c):
    """(majuscule, minuscule, sansAccent, casseInversee, formeTypographique, formeEspace)."""
    car = cars.get(c)
    if car is None or not car.individuel:
        maj = minu = sans = inverse = c
    else:
        maj = car.majuscule if car.majuscule is not None else c
        minu = car.minuscule if car.minuscule is not None else c
        # Inverse case uses the database mappings, before the departures below.
        if car.categorie in ("Lt", "Nl") or car.categorie[0] in ("M", "S"):
            inverse = c
        else:
            inverse = minu if minu != c else maj
        if c in (0x00B5, 0x0131, 0x0192):
            maj = c
        if c <= 0x001F or c == 0x007F or c == 0x00A0:
            minu = 0x0020
        if c == 0x03A9:
            minu = c
        sans = c
        if car.decomposition and c not in SANS_ACCENT_INCHANGE and car.decomposition[0] <= 0xFFFF:
            sans = car.decomposition[0]
    typo = c
    espace = c
    if c in BLANCS_TYPOGRAPHIQUES:
        typo = espace = 0x0020
    elif c in APOSTROPHES_TYPOGRAPHIQUES:
        typo = 0x0027
    elif c in TIRETS_TYPOGRAPHIQUES:
        typo = 0x002D
    return maj, minu, sans, inverse, typo, espace


def unites(c):
    if c <= 0xFFFF:
        return [c]
    c -= 0x10000
    return [0xD800 + (c >> 10), 0xDC00 + (c & 0x3FF)]


def genere(dossier, sortie):
    ages = lis_ages(dossier)
    cars = lis_unicodedata(dossier, ages)
    exclusions = lis_exclusions(dossier, ages)
    qc_base = lis_nfc_qc(dossier, ages)

    # Character table.
    colonnes = []
    sans_accent = {}
    minuscules = {}
    alphabetiques = set()
    for c in range(0x10000):
        ligne = ligne_caractere(cars, c)
        drapeaux = drapeaux_de(cars, c)
        colonnes.append((ligne, drapeaux))
        sans_accent[c] = ligne[2]
        minuscules[c] = ligne[1]
        if drapeaux[ALPHABETIQUE[0]] & ALPHABETIQUE[1]:
            alphabetiques.add(c)

    # Decomposition and composition tables.
    individuels = sorted(c for c, car in cars.items() if car.individuel)
    decompositions = []
    compositions = {}
    for c in individuels:
        car = cars[c]
        paire = [c, c]
        exclu = False
        if car.decomposition and not car.compatibilite:
            u = []
            for d in car.decomposition:
                u.extend(unites(d))
            if len(u) == 1:
                paire = [u[0], u[0]]
                exclu = True
            else:
                paire = u[:2]
                premier = cars.get(car.decomposition[0])
                if c in exclusions or len(car.decomposition) == 1 or car.decomposition[0] > 0xFFFF:
                    exclu = True
                if premier is not None and premier.classe != 0:
                    exclu = True
                if len(u) > 2:
                    # A BMP character decomposing to a supplementary one: its surrogate pair.
                    exclu = True
                if any(d > 0xFFFF for d in car.decomposition):
                    exclu = True
            cle = (paire[0], paire[1])
            ancien = compositions.get(cle)
            if ancien is None or (ancien[1] and not exclu):
                compositions[cle] = (c, exclu)
        decompositions.append([c, paire[0], paire[1], car.classe, None, exclu])

    # Quick check: N for what never comes out of composition, M for what may compose with the
    # character before it, Y otherwise.
    exclus_composition = set(entree[0] for entree in decompositions if entree[5])
    seconds = set(b for (a, b), (c, ex) in compositions.items() if not ex and a != b)
    seconds.update(range(0x1161, 0x1176))
    seconds.update(range(0x11A8, 0x11C3))
    for entree in decompositions:
        c = entree[0]
        if c in exclus_composition:
            entree[4] = "N"
        elif c in seconds:
            entree[4] = "M"
        else:
            entree[4] = "Y"
        attendu = qc_base.get(c, "Y")
        if entree[4] != attendu:
            erreur("quick check of U+%04X computed %s, the database gives %s"
                   % (c, entree[4], attendu))

    # Equivalence lists.
    listes_accents = {}
    listes_casses = {}
    for c in sorted(alphabetiques):
        b = sans_accent[c]
        if b != c:
            listes_accents.setdefault(b, []).append(c)
        m = minuscules[c]
        if m != c:
            listes_casses.setdefault(m, []).append(c)
    unites_listes = [0]
    expansions = []
    for c in sorted(set(listes_accents) | set(listes_casses)):
        debuts = []
        for listes in (listes_accents, listes_casses):
            liste = listes.get(c)
            if liste:
                debuts.append(len(unites_listes))
                unites_listes.extend(liste)
                unites_listes.append(0)
            else:
                debuts.append(0)
        expansions.append((c, debuts[0], debuts[1]))
    if len(unites_listes) > 0xFFFF:
        erreur("the equivalence lists do not fit 16-bit indexes")

    ecris(sortie, colonnes, decompositions, compositions, expansions, unites_listes)


def ecris(sortie, colonnes, decompositions, compositions, expansions, unites_listes):
    morceaux = []
    w = morceaux.append
    w("// Generated by core/unicode/genere_tables.py from the Unicode Character Database,\n")
    w("// limited to Unicode 6.0. Do not edit.\n")
    w('#include "core/unicode/TablesUnicode.h"\n\n')
    w("const typInfoUniCaractere gInfoUniCaractere[65536] = {\n")
    for c, (ligne, drapeaux) in enumerate(colonnes):
        dernier = 8
        while dernier > 0 and drapeaux[dernier - 1] == 0:
            dernier -= 1
        texte_drapeaux = ",".join(str(x) for x in drapeaux[:dernier])
        w("{%d,%d,%d,%d,%d,%d,{%s}},\n" % (ligne + (texte_drapeaux,)))
    w("};\n\n")

    w("const typDecompositionUniCaractere gTableauDecomposition[] = {\n")
    for c, a, b, classe, qc, _ in decompositions:
        w("{%d,{%d,%d},%d,'%s'},\n" % (c, a, b, classe, qc))
    w("};\n")
    w("const int gTailleTableauDecomposition = %d;\n\n" % len(decompositions))

    w("const typCompositionUniCaractere gTableauComposition[] = {\n")
    for (a, b) in sorted(compositions):
        c, exclu = compositions[(a, b)]
        w("{%d,%d,%d,%d},\n" % (a, b, c, 1 if exclu else 0))
    w("};\n")
    w("const int gTailleTableauComposition = %d;\n\n" % len(compositions))

    w("const typInfoExpansionUniCaractere gInfoExpansionUniCaractere[] = {\n")
    for c, accents, casses in expansions:
        w("{%d,%d,%d},\n" % (c, accents, casses))
    w("};\n")
    w("const int gTailleInfoExpansionUniCaractere = %d;\n\n" % len(expansions))

    w("const char16_t gListesCaracteresInfoExpansion[] = {\n")
    for i in range(0, len(unites_listes), 16):
        w(",".join(str(x) for x in unites_listes[i:i + 16]) + ",\n")
    w("};\n")
    w("const int gTailleListesCaracteresInfoExpansion = %d;\n" % len(unites_listes))

    texte = "".join(morceaux)
    # Written through a temporary file so that an interrupted run leaves no half table behind.
    temporaire = sortie + ".tmp"
    with open(temporaire, "w", encoding="ascii") as f:
        f.write(texte)
    os.replace(temporaire, sortie)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        erreur("usage: genere_tables.py <unicode data folder> <output .cpp>")
    genere(sys.argv[1], sys.argv[2])
