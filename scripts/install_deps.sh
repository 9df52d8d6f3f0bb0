#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine (as root).
# Idempotent: packages already present are left alone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
packages=()
for list in "$here"/deps/*.list; do
  while read -r name; do
    [[ -z "$name" || "$name" == \#* ]] && continue
    packages+=("$name")
  done <"$list"
done
missing=()
for name in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" || missing+=("$name")
done
if ((${#missing[@]})); then
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
