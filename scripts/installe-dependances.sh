#!/usr/bin/env bash
# Installs every build and test dependency on Debian 12, for x86-64 and i386.
# Idempotent: when everything is already there it prints nothing and asks apt nothing.
set -euo pipefail

paquets_hote=(
  build-essential cmake pkg-config ninja-build python3 git
  qtbase5-dev qtbase5-dev-tools libqt5opengl5-dev
  libboost-locale-dev libboost-system-dev libicu-dev zlib1g-dev libbz2-dev libx11-dev libdivsufsort-dev
  gettext unicode-data qttranslations5-l10n fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool util-linux
  crossbuild-essential-i386
)
paquets_i386=(
  qtbase5-dev:i386 libboost-locale-dev:i386 libboost-system-dev:i386 libicu-dev:i386
  libbz2-dev:i386 zlib1g-dev:i386 libx11-dev:i386 libgtest-dev:i386 libgmock-dev:i386 libdivsufsort-dev:i386
)

sudo_si_besoin() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

manquants=()
for p in "${paquets_hote[@]}" "${paquets_i386[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    manquants+=("$p")
  fi
done
[ ${#manquants[@]} -eq 0 ] && exit 0

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_si_besoin dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
sudo_si_besoin apt-get update -qq >/dev/null
sudo_si_besoin apt-get install -y -qq --no-install-recommends "${manquants[@]}" >/dev/null
