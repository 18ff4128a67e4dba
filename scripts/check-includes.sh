#!/usr/bin/env bash
# Holds every include of the program's sources to the house's plan: each
# module includes only itself and the modules below it, as its library's
# link line in CMakeLists.txt says. Prints each include that runs the other
# way and exits 1 if there is one.
#
#   framework   the class layer
#   common      messages, texts, paths and files
#   reginfo     the information file's readers
#   progress    the percent bar and the progress dialog
#   registry    registry access: keys, values, hives, the removal record
#   run         the run's data, the client it removes, the reporter
#               interface
#   steps       every step of the run and the file-list engine
#   app         start-up, the command line, the client folder's lookup,
#               the reporters, the wiring
#   res         the resource identifiers, shared with the resource script
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

declare -A allowed=(
    [framework]="framework"
    [common]="common framework res"
    [reginfo]="reginfo common framework"
    [progress]="progress common framework res"
    [registry]="registry common framework"
    [run]="run registry reginfo common framework"
    [steps]="steps run registry reginfo common framework"
    [app]="app steps run registry progress reginfo common framework res"
)

wrong=0
for module in "${!allowed[@]}"; do
    for file in "$root/$module"/*.cpp "$root/$module"/*.h; do
        [ -e "$file" ] || continue
        while IFS= read -r included; do
            target=${included%%/*}
            case " ${allowed[$module]} " in
                *" $target "*) ;;
                *)
                    echo "check-includes: ${file#"$root"/} includes \"$included\": $module may not use $target" >&2
                    wrong=1
                    ;;
            esac
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
    done
done
exit $wrong
