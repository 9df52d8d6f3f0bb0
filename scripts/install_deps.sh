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

# The end-to-end name cases run under a Western and a Japanese code page;
# Wine takes them from the locale LANG names, which must exist.
for wanted in en_US ja_JP; do
  locale -a 2>/dev/null | grep -qix "$wanted.utf-\?8" || localedef -i "$wanted" -f UTF-8 "$wanted.UTF-8"
done
