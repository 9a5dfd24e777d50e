#!/usr/bin/env bash
# Generates an update package from the bundled example trees (examples/ancien -> examples/nouveau)
# and prints the report table.
#   usage: scripts/exemple-generation.sh PATH_TO_RAVAUDEUR
# Everything it writes (job file, work folder, control and data files) goes into a new temporary
# folder, whose path is printed at the end.
set -euo pipefail
if [ "$#" -ne 1 ]; then
  echo "usage: $0 PATH_TO_RAVAUDEUR" >&2
  exit 2
fi
ravaudeur="$(readlink -f "$1")"
exemples="$(cd "$(dirname "$0")/../examples" && pwd -P)"
sortie="$(mktemp -d "${TMPDIR:-/tmp}/ravaudeur-exemple.XXXXXX")"

# The roots must be absolute and canonical. Paths are quoted: an unquoted comma would make a list.
cat > "$sortie/tache.ini" <<INI
[Source]
Repertoire="$exemples/ancien"
Version=9.0
[Destination]
Repertoire="$exemples/nouveau"
Version=9.1
[MAJ]
Description="Scribane 9.1 : dictionnaire espagnol, modèles de lettres, correctifs."
MetsAJourScribane=1
Donnees="$sortie/Scribane-9.0-9.1.donnees"
Controle="$sortie/Scribane-9.0-9.1.controle"
INI

# The work folder Maj-9.0-9.1 goes into the temporary folder: keep it in ours. The progress lines
# (standard error) go to a log beside the package.
TMPDIR="$sortie" "$ravaudeur" -g "$sortie/tache.ini" 2> "$sortie/progression.txt" || {
  status=$?
  cat "$sortie/progression.txt" >&2
  exit "$status"
}
echo
echo "Control file: $sortie/Scribane-9.0-9.1.controle"
echo "Data file:    $sortie/Scribane-9.0-9.1.donnees"
