#!/bin/bash
# End-to-end apply benchmark, run by hand as root: a package changing FICHIERS files of TAILLE_MO
# MiB each (200 MiB in all by default) is made by "Ravaudeur -g", wrapped into a container and
# applied by the built tool to a product at its default place (a private mount namespace binds a
# scratch folder over /opt, /var/tmp and /usr/share/applications), on an Xvfb display of its own
# with openbox, the confirmation and the final message answered by xdotool. The time runs from the
# tool's start to the final message. Baseline in the same run: "cp -R" of the product plus
# Debian's bspatch on each changed file (its patches made beforehand, not timed).
#   bench/bench_application.sh [build folder]   (default build/x86_64)
set -euo pipefail
racine=$(cd "$(dirname "$0")/.." && pwd)
construction=${1:-$racine/build/x86_64}
outil=$construction/app/Ravaudeur
FICHIERS=${FICHIERS:-8}
TAILLE_MO=${TAILLE_MO:-25}
[ "$(id -u)" = 0 ] || { echo "needs root (mount namespace)" >&2; exit 1; }
for t in Xvfb openbox xdotool unshare bspatch bsdiff python3; do
  command -v $t >/dev/null || { echo "missing: $t" >&2; exit 1; }
done
w=$(mktemp -d)
pids=()
nettoie() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$w"; }
trap nettoie EXIT

# Two trees: the program's data in FICHIERS files, each changed in small places every 64 KiB.
python3 - "$w" "$FICHIERS" "$TAILLE_MO" <<'PY'
import os, random, sys
w, n, mo = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for cote in ("ancien", "nouveau"):
    os.makedirs(f"{w}/{cote}/Application/Bin64", exist_ok=True)
    with open(f"{w}/{cote}/Application/Bin64/Scribane9", "w") as f:
        f.write("#!/bin/sh\n")
    os.chmod(f"{w}/{cote}/Application/Bin64/Scribane9", 0o755)
for i in range(n):
    r = random.Random(i)
    mots = [bytes(r.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(r.randint(2, 9))) for _ in range(3000)]
    ancien = bytearray(b" ".join(r.choice(mots) for _ in range(mo * 1024 * 1024 // 5))[: mo * 1024 * 1024])
    nouveau = bytearray(ancien)
    for p in range(0, len(nouveau) - 64, 65536):
        nouveau[p:p + 32] = bytes(r.randrange(256) for _ in range(32))
    open(f"{w}/ancien/Application/Bin64/donnees{i}.dat", "wb").write(ancien)
    open(f"{w}/nouveau/Application/Bin64/donnees{i}.dat", "wb").write(nouveau)
PY

# The package, generated in a process-id namespace of its own (no running product seen).
mkdir -p "$w/gen" "$w/home"
cat > "$w/tache.ini" <<INI
[Source]
Repertoire=$w/ancien
Version=9.0
[Destination]
Repertoire=$w/nouveau
Version=9.1
[MAJ]
Description="Banc d'essai"
MetsAJourScribane=0
Donnees=$w/paquet.donnees
Controle=$w/paquet.controle
INI
debut=$(date +%s.%N)
HOME=$w/home TMPDIR=$w/gen QT_QPA_PLATFORM=minimal unshare --pid --fork --mount-proc "$outil" -g "$w/tache.ini" >/dev/null 2>&1
echo "generation: $(echo "$(date +%s.%N) - $debut" | bc) s"
python3 - "$w" <<'PY'
import sys
w = sys.argv[1]
controle = open(f"{w}/paquet.controle", "rb").read()
donnees = open(f"{w}/paquet.donnees", "rb").read()
charge = controle + donnees
tete = b"#!/bin/sh\nexit 1\n__DEBUT_CONSTANTES__\nPOS_DONNEES=0\nLONG_DONNEES=%d\nMD5_DONNEES=0\nDECALAGE=8\n__FIN_CONSTANTES__\n" % len(charge)
frontiere = len(tete) + 1024 - len(tete) % 1024
open(f"{w}/paquet.maj", "wb").write(tete + b"\0" * (frontiere - len(tete)) + charge)
PY

# Baseline: copy, then Debian's bspatch on each changed file.
for f in "$w"/ancien/Application/Bin64/donnees*.dat; do
  b=$(basename "$f"); bsdiff "$f" "$w/nouveau/Application/Bin64/$b" "$w/$b.bsdiff"
done
sync
debut=$(date +%s.%N)
cp -R "$w/ancien" "$w/copie"
for f in "$w"/copie/Application/Bin64/donnees*.dat; do
  b=$(basename "$f"); bspatch "$f" "$f.nouveau" "$w/$b.bsdiff" && mv "$f.nouveau" "$f"
done
base=$(echo "$(date +%s.%N) - $debut" | bc)
rm -rf "$w/copie"

# The tool, on a desktop of its own.
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
read -r numero <&3
export DISPLAY=:$numero
openbox --sm-disable >/dev/null 2>&1 & pids+=($!)
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do sleep 0.05; done
mkdir -p "$w/opt/Velbor" "$w/vartmp" "$w/apps" "$w/faux"
cp -R "$w/ancien" "$w/opt/Velbor/Scribane9"
for f in xdg-icon-resource xdg-desktop-menu; do printf '#!/bin/sh\n' > "$w/faux/$f"; chmod 755 "$w/faux/$f"; done
sync
repond() { # title regex, key; prints the time at which the window was found
  local id=""
  until id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; do sleep 0.02; done
  date +%s.%N
  until ! xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -q "^$id$"; do
    xdotool windowactivate --sync "$id" key --clearmodifiers "$2" 2>/dev/null || true; sleep 0.1
  done
}
debut=$(date +%s.%N)
HOME=$w/home PATH=$w/faux:$PATH LANG=C.UTF-8 unshare -m --propagation private sh -c '
  mount --bind "$1/opt" /opt && mount --bind "$1/vartmp" /var/tmp && mount --bind "$1/apps" /usr/share/applications &&
  exec unshare --pid --fork --mount-proc "$2" /opt/../'"${w#/}"'/paquet.maj' sh "$w" "$outil" >/dev/null 2>&1 & outilPid=$!
confirme=$(repond '^Scribane 9$' Return)
fin=$(repond "^Mise à jour d’Scribane\$" Return)
wait $outilPid || true
outilTemps=$(echo "$fin - $debut" | bc)
cmp -s "$w/opt/Velbor/Scribane9/Application/Bin64/donnees0.dat" "$w/nouveau/Application/Bin64/donnees0.dat" \
  && echo "product updated" || echo "PRODUCT NOT UPDATED"
echo "changed: $FICHIERS x $TAILLE_MO MiB"
echo "baseline (cp -R + bspatch): $base s"
echo "tool, start to final message: $outilTemps s (confirmation shown after $(echo "$confirme - $debut" | bc) s)"
echo "ratio: $(echo "scale=2; $outilTemps / $base" | bc)"
