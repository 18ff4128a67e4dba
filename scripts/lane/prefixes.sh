#!/usr/bin/env bash
# Makes the lane's two Wine prefixes in DIR, where 32-bit code runs:
#
#   DIR/wow64   a 64-bit prefix, where the 32-bit program runs as on 64-bit
#               Windows;
#   DIR/win32   a 32-bit prefix made in a Japanese locale (code page 932).
#
# scripts/lane/tests.sh resumes them (scripts/winenv.sh's winenv_resume).
# scripts/lane.sh makes them once, in the guest's image, where each is worth
# minutes of emulation; elsewhere they are made for each run.
#
#   scripts/lane/prefixes.sh DIR
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dir=${1:?usage: prefixes.sh DIR}
. "$root/scripts/machine.sh"
machine_choose_mode
. "$root/scripts/winenv.sh"
. "$root/scripts/lane/locale.sh"
mkdir -p "$dir"
start=$SECONDS
( winenv_start "$dir/wow64" private win64 ) || exit 1
echo "lane: WoW64 prefix made ($((SECONDS - start)) s in)"
( lane_japanese_locale "$dir" && winenv_start "$dir/win32" private win32 ) || exit 1
echo "lane: 32-bit prefix made ($((SECONDS - start)) s in)"
