#!/usr/bin/env bash
# Installs the Debian packages of a list (scripts/debian-packages.txt unless another is named) that
# are not installed yet.
# A line may name a command after the package ("npm npm"): then the package is wanted only when
# that command is not on PATH, for tools that can come from elsewhere (Node.js and npm, say, from
# a Node.js distribution whose package conflicts with Debian's npm).
# Runs as root or, when needed and available, through sudo. Does nothing when all are present.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=${1:-$here/debian-packages.txt}
mapfile -t wanted < <(grep -v '^\s*#' "$list" | sed '/^\s*$/d')
missing=()
for line in "${wanted[@]}"; do
  read -r pkg command <<<"$line"
  if [ -n "${command:-}" ] && command -v "$command" >/dev/null 2>&1; then
    continue
  fi
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
