#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, plus any packages named
# as arguments. Quiet and quick when everything is already there; must run as root
# on a fresh machine.
set -euo pipefail

packages=(
    juce-modules-source cmake g++ make pkg-config ccache
    fst-dev
    libpugixml-dev
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth
    locales
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

# The parameter tests format and parse numbers under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
