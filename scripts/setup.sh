#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, and nothing when all
# is there already: the MinGW-w64 cross compilers for 32-bit and 64-bit
# Windows, CMake, 64-bit Wine, Xvfb and GoogleTest's sources; only on a
# machine that runs 32-bit code, the i386 architecture and 32-bit Wine; only
# on one that cannot, QEMU and mmdebstrap for the 32-bit lane's guest.
set -euo pipefail
. "$(dirname "$0")/machine.sh"

packages=(cmake g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
          g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
          wine wine64 xvfb googletest locales)
# Where 32-bit code cannot run, the 32-bit lane (scripts/lane.sh) runs in
# an emulated guest built from Debian packages.
if machine_runs_32bit; then
    packages+=(wine32:i386)
else
    packages+=(qemu-system-x86 mmdebstrap)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

add_i386=
machine_runs_32bit && ! dpkg --print-foreign-architectures | grep -qx i386 && add_i386=yes
# Say what will change before anything asks for a password.
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup: missing ${missing[*]}; there is no sudo here: install them as root" >&2
        exit 1
    fi
    sudo_cmd=(sudo)
fi
echo "setup: installing ${missing[*]}${add_i386:+ (and adding the i386 architecture)} with apt-get${sudo_cmd[*]:+, through sudo (administrator rights)}"
if [ -n "$add_i386" ]; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${missing[@]}" >/dev/null
