#!/usr/bin/env python3
"""Draws the dialog library's default window icon: a darned patch and its needle on a rounded
blue square, 736 x 736 pixels, 8-bit RGBA. The PNG beside this script is its output; run it again
only to change the picture:

    dessine_icone.py IconeBarreTitreDefautLibOutilGui.png
"""
import math
import struct
import sys
import zlib

TAILLE = 736


def couverture(distance):
    """Share of a pixel covered by a shape, from the signed distance of its centre (negative
    inside): one pixel of smooth edge."""
    return min(1.0, max(0.0, 0.5 - distance))


def boite_arrondie(x, y, cx, cy, demi, rayon):
    qx = abs(x - cx) - demi + rayon
    qy = abs(y - cy) - demi + rayon
    dehors = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return dehors + min(max(qx, qy), 0.0) - rayon


def capsule(x, y, ax, ay, bx, by, rayon):
    px, py = x - ax, y - ay
    vx, vy = bx - ax, by - ay
    t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
    return math.hypot(px - t * vx, py - t * vy) - rayon


def melange(fond, couleur, alpha):
    """couleur (r, g, b) with coverage alpha over fond (r, g, b, a), all 0..1."""
    r, g, b, a = fond
    sortie = alpha + a * (1.0 - alpha)
    if sortie <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    return tuple((c * alpha + f * a * (1.0 - alpha)) / sortie for c, f in zip(couleur, (r, g, b))) + (sortie,)


def hexa(texte):
    return tuple(int(texte[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


HAUT, BAS = hexa('#2a7ab0'), hexa('#0b3d66')
TISSU, OMBRE = hexa('#f3ede2'), hexa('#082c4a')
FIL, AIGUILLE, CHAS = hexa('#d2463a'), hexa('#dfe4e8'), hexa('#7b8794')
CENTRE = TAILLE / 2.0
POINTS = 28  # stitches around the patch


def pixel(x, y):
    c = (0.0, 0.0, 0.0, 0.0)
    t = y / (TAILLE - 1)
    degrade = tuple(h + (b - h) * t for h, b in zip(HAUT, BAS))
    c = melange(c, degrade, couverture(boite_arrondie(x, y, CENTRE, CENTRE, 352.0, 128.0)))
    # The patch, with a soft shadow below it.
    c = melange(c, OMBRE, 0.35 * couverture((math.hypot(x - CENTRE - 8, y - CENTRE - 14) - 222.0) / 10.0))
    c = melange(c, TISSU, couverture(math.hypot(x - CENTRE, y - CENTRE) - 222.0))
    # Darning: a ring of running stitches.
    angle = math.atan2(y - CENTRE, x - CENTRE) % (2.0 * math.pi)
    pas = 2.0 * math.pi / POINTS
    milieu = (math.floor(angle / pas) + 0.5) * pas
    if math.floor(angle / pas) % 2 == 0:
        ax, ay = CENTRE + 186.0 * math.cos(milieu - pas * 0.42), CENTRE + 186.0 * math.sin(milieu - pas * 0.42)
        bx, by = CENTRE + 186.0 * math.cos(milieu + pas * 0.42), CENTRE + 186.0 * math.sin(milieu + pas * 0.42)
        c = melange(c, FIL, couverture(capsule(x, y, ax, ay, bx, by, 9.0)))
    # The needle, across the patch, its eye at the top right.
    c = melange(c, OMBRE, 0.3 * couverture(capsule(x, y, 212, 548, 564, 200, 15.0) / 4.0))
    c = melange(c, AIGUILLE, couverture(capsule(x, y, 200, 536, 552, 184, 13.0)))
    c = melange(c, CHAS, couverture(capsule(x, y, 516, 220, 538, 198, 4.5)))
    return c


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    lignes = bytearray()
    for y in range(TAILLE):
        lignes.append(0)  # no filter
        for x in range(TAILLE):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            lignes += bytes(round(max(0.0, min(1.0, v)) * 255) for v in (r, g, b, a))

    def morceau(genre, donnees):
        return (struct.pack('>I', len(donnees)) + genre + donnees +
                struct.pack('>I', zlib.crc32(genre + donnees) & 0xFFFFFFFF))

    png = (b'\x89PNG\r\n\x1a\n' +
           morceau(b'IHDR', struct.pack('>IIBBBBB', TAILLE, TAILLE, 8, 6, 0, 0, 0)) +
           morceau(b'IDAT', zlib.compress(bytes(lignes), 9)) +
           morceau(b'IEND', b''))
    with open(sys.argv[1], 'wb') as sortie:
        sortie.write(png)


if __name__ == '__main__':
    main()
