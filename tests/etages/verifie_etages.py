#!/usr/bin/env python3
"""Fails when a library includes a header of a floor above it.

Calls go downwards only: app -> product -> gui -> core. Every project include names its floor
("core/...", "gui/...", "product/...", "app/..."), so a header's floor is its first component.
Usage: verifie_etages.py PROJECT_ROOT
"""
import pathlib
import re
import sys

ETAGES = ["core", "gui", "product", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def main(racine: pathlib.Path) -> int:
    fautes = []
    for rang, etage in enumerate(ETAGES):
        interdits = ETAGES[rang + 1:]
        for fichier in sorted((racine / etage).rglob("*")):
            if fichier.suffix not in (".h", ".cpp", ".c") or not fichier.is_file():
                continue
            for numero, ligne in enumerate(fichier.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(ligne)
                if m and m.group(1).split("/")[0] in interdits:
                    fautes.append(f"{fichier.relative_to(racine)}:{numero}: {etage} includes {m.group(1)}")
    for faute in fautes:
        print(faute)
    return 1 if fautes else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
