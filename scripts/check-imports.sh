#!/usr/bin/env bash
# Holds the built program to loading its window, graphics, common-control
# and shell libraries only on first use (framework/lazyimports.cpp): its
# import table must name none of them. Prints the ones it names and exits 1.
#
#   scripts/check-imports.sh OBJDUMP PROGRAM
set -euo pipefail
named=$("$1" -p "$2" | sed -n 's/^[[:space:]]*DLL Name: //p' | grep -iE '^(user32|gdi32|comctl32|shell32)\.dll$' || true)
if [ -n "$named" ]; then
    echo "check-imports: $2 imports $(echo "$named" | paste -sd' '); a function of theirs is missing from framework/lazyimports.cpp" >&2
    exit 1
fi
