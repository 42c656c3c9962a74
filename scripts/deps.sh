#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed.
# Nothing is asked of anybody when they all are: the package manager runs
# (through sudo for a normal user) only for packages that are truly missing.
set -euo pipefail
# fonts-nanum: a font with Hangul, for the programs' Korean texts (a fresh
# desktop has none, and they would show as empty boxes).
pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev
      libgtest-dev libsqlite3-dev libusb-1.0-0-dev locales fonts-nanum)
missing=()
for p in "${pkgs[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$state" = installed ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Missing Debian packages: ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  echo "Installing them through sudo (it may ask for your password)."
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
