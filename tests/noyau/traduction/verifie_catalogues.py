#!/usr/bin/env python3
"""Fails when a French message id that the code translates through a component's handle is
missing from one of that component's catalogs (or has no translation there), and when such a call
takes its id (or plural) from anything but string literals, which the check cannot read.

verifie_catalogues.py --poignee gLocalePourNoyau --sources core --po a.po --po b.po

With --memes-ids, the catalogs must also hold the same entries (context, id and plural), each one
translated and none fuzzy, so that an id added to one catalog only is caught before any code uses
it. With --aucun-appel-permis, sources that translate nothing through the handle yet are no error.
"""
import argparse
import pathlib
import re
import sys

APPEL = re.compile(r'\b(__TrP|_TrNP|_TrP|__Tr|_TrN|_Tr)\s*\(\s*(?:::\s*)?([A-Za-z_][A-Za-z_0-9]*)\s*,')
ECHAPPEMENTS = {'n': '\n', 't': '\t', 'r': '\r', '"': '"', "'": "'", '\\': '\\', '?': '?',
                'a': '\a', 'b': '\b', 'f': '\f', 'v': '\v'}


def sans_commentaires(texte):
    """Blanks out comments, keeping string literals and line numbers."""
    sortie = []
    i = 0
    while i < len(texte):
        if texte.startswith('//', i):
            fin = texte.find('\n', i)
            i = len(texte) if fin < 0 else fin
        elif texte.startswith('/*', i):
            fin = texte.find('*/', i + 2)
            fin = len(texte) if fin < 0 else fin + 2
            sortie.append('\n' * texte.count('\n', i, fin))
            i = fin
        elif texte[i] in '"\'':
            # A string or character literal, kept whole (a comment marker inside is no comment).
            fin = i + 1
            while fin < len(texte) and texte[fin] != texte[i]:
                fin += 2 if texte[fin] == '\\' else 1
            sortie.append(texte[i:fin + 1])
            i = fin + 1
        else:
            sortie.append(texte[i])
            i += 1
    return ''.join(sortie)


def decode_litteral(corps):
    """The text of a C string literal's body (UTF-8 source)."""
    octets = bytearray()
    i = 0
    while i < len(corps):
        c = corps[i]
        if c != '\\':
            octets += c.encode('utf-8')
            i += 1
            continue
        s = corps[i + 1]
        if s in ECHAPPEMENTS:
            octets += ECHAPPEMENTS[s].encode('utf-8')
            i += 2
        elif s == 'x':
            m = re.match(r'[0-9A-Fa-f]+', corps[i + 2:])
            octets.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif s in 'uU':
            n = 4 if s == 'u' else 8
            octets += chr(int(corps[i + 2:i + 2 + n], 16)).encode('utf-8')
            i += 2 + n
        elif s in '01234567':
            m = re.match(r'[0-7]{1,3}', corps[i + 1:])
            octets.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            raise ValueError('unknown escape \\' + s)
    return octets.decode('utf-8')


LITTERAL = re.compile(r'\s*(?:u8)?"((?:[^"\\]|\\.)*)"', re.S)


def lis_litteraux(texte, pos):
    """Adjacent string literals from pos: (text, position after) or (None, pos)."""
    morceaux = []
    while True:
        m = LITTERAL.match(texte, pos)
        if not m:
            break
        morceaux.append(decode_litteral(m.group(1)))
        pos = m.end()
    return (''.join(morceaux) if morceaux else None), pos


def virgule(texte, pos):
    m = re.compile(r'\s*,').match(texte, pos)
    return m.end() if m else None


def ids_du_code(dossiers, poignee):
    """({(context or None, id, plural or None): [where]}, [where the id is no literal]) of the
    calls through 'poignee'."""
    trouves = {}
    illisibles = []
    for dossier in dossiers:
        for fichier in sorted(pathlib.Path(dossier).rglob('*')):
            if fichier.suffix not in ('.cpp', '.h', '.c') or not fichier.is_file():
                continue
            texte = sans_commentaires(fichier.read_text(encoding='utf-8'))
            for m in APPEL.finditer(texte):
                if m.group(2) != poignee:
                    continue
                pluriel_attendu = m.group(1).endswith('P')
                ligne = texte.count('\n', 0, m.start()) + 1
                ident, pos = lis_litteraux(texte, m.end())
                pluriel = None
                if ident is not None and pluriel_attendu:
                    pos = virgule(texte, pos)
                    if pos is not None:
                        pluriel, pos = lis_litteraux(texte, pos)
                if ident is None or (pluriel_attendu and pluriel is None):
                    illisibles.append(f'{fichier}:{ligne}')
                    continue
                if pluriel_attendu:
                    # The count, up to the comma before a context.
                    pos = virgule(texte, pos)
                    profondeur = 0
                    while pos is not None and pos < len(texte):
                        c = texte[pos]
                        if c in '([{':
                            profondeur += 1
                        elif c in ')]}':
                            if profondeur == 0:
                                break
                            profondeur -= 1
                        elif c == ',' and profondeur == 0:
                            break
                        pos += 1
                    if pos is None:
                        trouves.setdefault((None, ident, pluriel), []).append(f'{fichier}:{ligne}')
                        continue
                contexte = None
                suite = virgule(texte, pos)
                if suite is not None:
                    contexte, _ = lis_litteraux(texte, suite)
                trouves.setdefault((contexte, ident, pluriel), []).append(f'{fichier}:{ligne}')
    return trouves, illisibles


def chaine_po(lignes, i):
    """Reads a PO string and its continuation lines starting at lines[i] (after the keyword)."""
    morceaux = []
    while i < len(lignes):
        l = lignes[i].strip()
        m = re.match(r'^(?:[a-z_\[\]0-9]+\s+)?"((?:[^"\\]|\\.)*)"$', l)
        if not m or (morceaux and not l.startswith('"')):
            break
        morceaux.append(decode_litteral(m.group(1)))
        i += 1
    return ''.join(morceaux), i


def entrees_po(chemin):
    """{(context, id, plural): [translations]} of a PO file."""
    lignes = pathlib.Path(chemin).read_text(encoding='utf-8').splitlines()
    entrees = {}
    courant = {}

    def termine():
        if 'msgid' in courant and courant['msgid'] != '':
            cle = (courant.get('msgctxt'), courant['msgid'], courant.get('msgid_plural'))
            # msgfmt leaves fuzzy entries out of the compiled catalog.
            entrees[cle] = [] if courant.get('fuzzy') else courant.get('msgstr', [])
        courant.clear()

    i = 0
    while i < len(lignes):
        l = lignes[i].strip()
        if not l or l.startswith('#'):
            # Flags come before the entry they mark.
            if l.startswith('#,') and 'fuzzy' in l:
                if 'msgid' in courant:
                    termine()
                courant['fuzzy'] = True
            i += 1
            continue
        mot = l.split()[0]
        if mot in ('msgctxt', 'msgid') and 'msgid' in courant:
            termine()
        if mot in ('msgctxt', 'msgid', 'msgid_plural'):
            courant[mot], i = chaine_po(lignes, i)
        elif mot.startswith('msgstr'):
            valeur, i = chaine_po(lignes, i)
            courant.setdefault('msgstr', []).append(valeur)
        else:
            raise ValueError(f'{chemin}:{i + 1}: unexpected line {l!r}')
    termine()
    return entrees


def decris(contexte, ident, pluriel):
    return f'{ident!r}' + (f' (plural {pluriel!r})' if pluriel else '') + \
        (f' in context {contexte!r}' if contexte else '')


def ecarts_entre_catalogues(chemins):
    """Number of entries that some catalog lacks, or leaves untranslated or fuzzy; each one said."""
    entrees = {po: entrees_po(po) for po in chemins}
    toutes = set().union(*(e.keys() for e in entrees.values()))
    ecarts = 0
    for cle in sorted(toutes, key=str):
        ou = [po for po in chemins if cle in entrees[po]]
        for po in chemins:
            if cle not in entrees[po]:
                ecarts += 1
                print(f'{po}: lacks {decris(*cle)}, which {ou[0]} holds', file=sys.stderr)
            elif not entrees[po][cle] or any(t == '' for t in entrees[po][cle]):
                ecarts += 1
                print(f'{po}: {decris(*cle)} is untranslated or fuzzy', file=sys.stderr)
    print(f'{len(toutes)} entries compared across {len(chemins)} catalogs')
    return ecarts


def main():
    p = argparse.ArgumentParser()
    p.add_argument('--poignee', required=True)
    p.add_argument('--sources', action='append', required=True)
    p.add_argument('--po', action='append', required=True)
    p.add_argument('--memes-ids', action='store_true')
    p.add_argument('--aucun-appel-permis', action='store_true')
    args = p.parse_args()

    ecarts = ecarts_entre_catalogues(args.po) if args.memes_ids else 0
    utilises, illisibles = ids_du_code(args.sources, args.poignee)
    if not utilises and not illisibles and not args.aucun_appel_permis:
        print(f'no message id translated through {args.poignee} was found', file=sys.stderr)
        return 1
    manquants = len(illisibles)
    for ou in illisibles:
        print(f'{ou}: message id through {args.poignee} is not a string literal', file=sys.stderr)
    for po in args.po:
        entrees = entrees_po(po)
        for cle, ou in sorted(utilises.items(), key=lambda e: str(e[0])):
            traductions = entrees.get(cle)
            if not traductions or any(t == '' for t in traductions):
                manquants += 1
                print(f'{po}: missing {decris(*cle)}, used at {ou[0]}', file=sys.stderr)
    print(f'{len(utilises)} message ids of {args.poignee} checked against {len(args.po)} catalogs')
    return 1 if manquants or ecarts else 0


if __name__ == '__main__':
    sys.exit(main())
