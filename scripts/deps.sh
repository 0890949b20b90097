#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the program need, when missing.
set -euo pipefail
PKGS=(cmake g++ make pkg-config qt6-base-dev qt6-translations-l10n libgl-dev libsqlcipher-dev
      libjpeg62-turbo-dev libfreexl-dev libzip-dev libsodium-dev fonts-wqy-microhei icu-devtools poppler-utils xvfb)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi
