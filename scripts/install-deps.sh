#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run and test, and
# only those that are missing. Safe to run again. Every package the project uses
# is listed here and nowhere else.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev
  libzip-dev libpugixml-dev libgsf-1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # run
  qt6-translations-l10n qt6-qpa-plugins
  fonts-arphic-uming fonts-arphic-ukai
  arj
  # the office programs prints and documents open in (and the test that converts them)
  libreoffice-calc libreoffice-writer
  # test readers and display
  python3 python3-dbfread python3-dbf python3-xlrd python3-openpyxl
  poppler-utils xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
