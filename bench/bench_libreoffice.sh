#!/usr/bin/env bash
# Differ and generation on a real update: the LibreOffice core package of two Debian 12 point
# releases, beside Debian's bsdiff run in the same session (wall time and peak memory of each,
# from GNU time; the patches compared byte for byte).
#
#   bench/bench_libreoffice.sh [build folder]   (default: build/x86_64, with bench_bsdiff built)
#
# The packages are fetched once into RAVAUDEUR_CACHE_BANC (default ~/.cache/ravaudeur-banc),
# outside the repository; bsdiff is installed when missing. RUNS sets the number of runs.
set -euo pipefail

racine=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$racine/build/x86_64}
cache=${RAVAUDEUR_CACHE_BANC:-${XDG_CACHE_HOME:-$HOME/.cache}/ravaudeur-banc}
runs=${RUNS:-3}
versions=(4:7.4.7-1+deb12u13 4:7.4.7-1+deb12u14)
differ=$build/bench/bench_bsdiff
outil=$build/app/Ravaudeur
[ -x "$differ" ] && [ -x "$outil" ] || { echo "build bench_bsdiff and Ravaudeur in $build first" >&2; exit 1; }

sudo_si_besoin() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
command -v bsdiff >/dev/null || sudo_si_besoin apt-get install -y -qq bsdiff >/dev/null

mkdir -p "$cache"
arbres=()
for v in "${versions[@]}"; do
  dossier=$cache/${v##*+}
  if [ ! -d "$dossier/usr" ]; then
    (cd "$cache" && apt-get download -qq "libreoffice-core=$v")
    mkdir -p "$dossier"
    dpkg-deb -x "$cache"/libreoffice-core_*"${v##*:}"_*.deb "$dossier"
  fi
  arbres+=("$dossier/usr")
done
ancien=${arbres[0]}/lib/libreoffice/program/libmergedlo.so
nouveau=${arbres[1]}/lib/libreoffice/program/libmergedlo.so

travail=$(mktemp -d)
trap 'rm -rf "$travail"' EXIT

# "<label> <wall s> <peak MiB>" for one run of the command.
mesure() {
  local etiquette=$1; shift
  /usr/bin/time -f '%e %M' -o "$travail/temps" "$@" >/dev/null 2>"$travail/erreurs" ||
    { echo "$etiquette failed:" >&2; cat "$travail/erreurs" >&2; exit 1; }
  read -r mur kio <"$travail/temps"
  printf '%-28s %8.2f s %8.1f MiB\n' "$etiquette" "$mur" "$(echo "$kio / 1024" | bc -l)"
}

echo "== differ, libmergedlo.so ($(stat -c %s "$ancien") -> $(stat -c %s "$nouveau") bytes), $(nproc) cores"
for ((i = 1; i <= runs; i++)); do
  mesure "Ravaudeur differ" "$differ" --differ "$ancien" "$nouveau" "$travail/ravaudeur.patch"
  mesure "Debian bsdiff" bsdiff "$ancien" "$nouveau" "$travail/debian.patch"
done
cmp "$travail/ravaudeur.patch" "$travail/debian.patch" && echo "patches identical ($(stat -c %s "$travail/debian.patch") bytes)"

echo "== generation of the whole package update"
cat >"$travail/tache.ini" <<FIN
[Source]
Repertoire=${arbres[0]}
Version=u13
[Destination]
Repertoire=${arbres[1]}
Version=u14
[MAJ]
Description=banc
Donnees=$travail/paquet.donnees
Controle=$travail/paquet.controle
FIN
# Every changed or new file of the new tree, for bsdiff on all cores at once.
(cd "${arbres[1]}" && find . -type f) | while read -r f; do
  a=${arbres[0]}/$f
  if [ ! -f "$a" ]; then a=/dev/null; elif cmp -s "$a" "${arbres[1]}/$f"; then continue; fi
  printf '%s\n%s\n%s\n' "$a" "${arbres[1]}/$f" "$travail/bsdiff-$(echo "$f" | tr / _)"
done >"$travail/paires"
echo "$(($(wc -l <"$travail/paires") / 3)) changed or new files"
for ((i = 1; i <= runs; i++)); do
  mesure "Ravaudeur -g" env TMPDIR="$travail" "$outil" -g "$travail/tache.ini"
  mesure "bsdiff x $(nproc) (xargs -P)" xargs -P "$(nproc)" -n 3 -d '\n' bsdiff <"$travail/paires"
done
