#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, plus any packages named
# as arguments. Quiet and quick when everything is already there; must run as root
# on a fresh machine.
set -euo pipefail

packages=(
    juce-modules-source cmake g++ make pkg-config ccache patch
    fst-dev libhwy-dev
    libpugixml-dev
    libcurl4-gnutls-dev
    googletest libgtest-dev libbenchmark-dev
    xvfb xauth libxtst-dev
    locales
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# On a shared machine another package-manager run (unattended upgrades, someone
# else's install) often holds apt's or dpkg's lock. Wait for it, up to lock_wait
# seconds for all apt-get runs together (QUELMONT_APT_LOCK_WAIT, default ten
# minutes), instead of failing at once. apt-get waits for dpkg's lock itself
# (DPkg::Lock::Timeout) but not for the package lists' lock that "update" takes.
lock_wait=${QUELMONT_APT_LOCK_WAIT:-600}
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

# The first of the locks that some process holds, read from /proc/locks, which
# names a lock file by device and inode.
held_lock() {
    local f id
    for f in "${locks[@]}"; do
        [ -e "$f" ] || continue
        id=$(printf '%02x:%02x:%d' "$(stat -c %Hd "$f")" "$(stat -c %Ld "$f")" "$(stat -c %i "$f")")
        if grep -q " $id " /proc/locks 2>/dev/null; then
            echo "$f"
            return
        fi
    done
}

apt_get() {
    local held told=""

    while true; do
        while held=$(held_lock); [ -n "$held" ] && [ "$SECONDS" -lt "$deadline" ]; do
            [ -n "$told" ] || echo "Another package manager holds $held; waiting up to $((deadline - SECONDS)) s for it to finish." >&2
            told=1
            sleep 2
        done

        [ -z "$held" ] || break

        if apt-get -o DPkg::Lock::Timeout="$((deadline > SECONDS ? deadline - SECONDS : 0))" "$@"; then
            return 0
        fi

        # Lost a race for a lock taken just now: wait again while time is left.
        held=$(held_lock)
        [ -n "$held" ] && [ "$SECONDS" -lt "$deadline" ] || break
    done

    if [ -n "$held" ]; then
        echo "Gave up after waiting $lock_wait s: another package manager still holds $held." >&2
        echo "Run this script again once it has finished." >&2
    fi

    exit 1
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    deadline=$((SECONDS + lock_wait))
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
fi

# The parameter tests format and parse numbers under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
