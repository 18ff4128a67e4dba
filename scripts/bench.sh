#!/usr/bin/env bash
# Benchmark: how much a removal run costs beyond the deletions themselves.
#
#   scripts/bench.sh [ROUNDS] [SIZES]
#   scripts/bench.sh names [ROUNDS] [COUNTS]
#   scripts/bench.sh profiles [ROUNDS] [COUNTS]
#
# ROUNDS (default 5) interleaved rounds per size; SIZES (default
# "1000x500 10000x2000") a list of FILESxENTRIES, to which a small client
# (10x2: the same steps, dialogs and boxes as the large ones) is added, to
# tell the cost per item beyond what every run costs whatever its size. For
# each size and round it
# installs a generated client (bench/benchclient_main.cpp) into a throwaway
# Wine prefix and times, in turn and in a rotating order, four ways of
# removing it, the client being put back outside the timed part each time:
#   noui     the program with /noui
#   ui       the program with its UI, the UI driver answering every box (the
#            program's own time, from its start to its end)
#   floor    a bare loop making the same deletions with the plain Win32
#            calls (bench/benchclient_main.cpp)
#   uifloor  the same bare loop with the windows the program shows, made
#            with the plain Win32 calls (bench/uifloor_main.cpp), timed as
#            ui is: what those windows cost on this system, whoever makes
#            them
# Each time is the whole Wine process, start-up included, as a distribution
# tool sees it; the peak memory is the process's largest resident set.
# It runs the 32-bit program where the machine can, else the x86_64 build,
# and says which. The tables' figures are worked out from the samples, and
# the program's log is read, by bench/benchstats_main.cpp.
#
# With "names", it times instead the program with /noui and the floor on
# one registry entry whose value-name list holds COUNT names (default "0
# 1000 10000 100000"), and gives the cost per name beyond the run of an
# empty list.
#
# With "profiles", it times the program with /noui /allusers /exitcode /log
# on the sample client (sample/dizore.prg, installed for the running user as
# the tests install it) and COUNT other user profiles (default "0 50"; 0 is
# always added), and gives the cost per profile beyond the run with none:
# each round's time at COUNT less the same round's at none, over COUNT; the
# median and range over the rounds.
# Each profile (bench/benchprofiles_main.cpp) is an account that is not
# logged on: a ProfileList entry, a folder C:\users\zubenchNNN with the
# client's two desktop shortcuts and three Start-menu trees, and an
# NTUSER.DAT hive (a copy of a new user's keys with the client's per-user
# keys, in Wine's text format) that the program loads and unloads. Between
# rounds the shortcuts, trees and hives are put back outside the timed part
# (Wine discards a loaded hive's changes on unloading, so the hive files
# would come back unchanged anyway). A run whose log does not end with exit
# code 0 and the expected count of removed items (the running user's, from
# an untimed run without /allusers, plus 11 a profile), whose profiles'
# steps do not each say 11 removed, or that left a shortcut or tree in a
# profile (or took another program's shortcut there), stops the benchmark.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
mode=sizes
if [ "${1:-}" = names ] || [ "${1:-}" = profiles ]; then
    mode=$1
    shift
fi
rounds=${1:-5}
case $mode in
sizes) sizes=${2:-"1000x500 10000x2000"} ;;
names) sizes=${2:-"0 1000 10000 100000"} ;;
profiles) sizes=${2:-"0 50"} ;;
esac
# How often the UI driver looks for boxes to answer (BENCH_POLL_MS): each
# look is a dozen requests to the window manager, which the program shares,
# so the driver looks as seldom as answering boxes promptly allows.
poll_ms=${BENCH_POLL_MS:-20}

. "$root/scripts/machine.sh"
"$root/scripts/setup.sh"
if [ ! -x /usr/bin/time ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq time >/dev/null
fi
machine_choose_mode
built="$build/$CLEANUP_ARCH"
cmake -S "$root" -B "$built" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$CLEANUP_ARCH-w64-mingw32.cmake" >/dev/null
cmake --build "$built" -j"$(nproc)" --target cleanup uidriver benchclient benchuifloor benchprofiles benchstats \
    sampleclient >/dev/null
machine_describe_mode
echo "Program: $built/cleanup.exe ($(stat -c %s "$built/cleanup.exe") bytes)"

. "$root/scripts/winenv.sh"
# Where the throwaway prefix lives: by default beside the build, on the disk
# a client would be on; with BENCH_DIR, in a folder of its own made anew
# there. A memory file system (BENCH_DIR=/dev/shm) takes the disk's
# writeback out of the times, for comparing two builds closely.
bench_dir=$build/bench
[ -z "${BENCH_DIR:-}" ] || bench_dir=$BENCH_DIR/tarvik-bench
winenv_start "$bench_dir"
# A prefix in memory is not left holding it.
[ -z "${BENCH_DIR:-}" ] || trap 'winenv_stop; rm -rf "$bench_dir"' EXIT
winenv_map_drive "$build"
folder="$WINEPREFIX/drive_c/ZU Bench"
mkdir -p "$folder"
cp "$built/cleanup.exe" "$built/benchuifloor.exe" "$folder/"
cd "$folder"
results="$bench_dir/results.txt"
: >"$results"

# measure NAME COMMAND...: one timed run; appends "NAME seconds peak-KiB".
measure() {
    local name=$1 out
    shift
    out=$(mktemp)
    /usr/bin/time -f "%e %M" -o "$out" "$@" >/dev/null 2>&1 </dev/null || true
    echo "$name $(tail -n 1 "$out")" >>"$results"
    rm -f "$out"
}

# measure_driven NAME PROGRAM ARGS...: one timed run of a windowed program,
# the UI driver answering its boxes; the time is the program's own, from its
# start to its end, in place of the driver's (whose own start-up is no part
# of the program's run).
measure_driven() {
    local name=$1 own boxes
    shift
    measure "$name" "$WINE_LOADER" "$built/tests/uidriver.exe" --yes-to-all --poll-ms "$poll_ms" \
        --time 'C:\ZU Bench\ui-time.txt' --transcript 'C:\ZU Bench\ui-transcript.txt' -- "$@"
    own=$(tr -d '\r\n' <"$folder/ui-time.txt")
    sed -i "\$s/^$name [0-9.]*/$name $own/" "$results"
    # Both file lists end with their result box; a run that showed other
    # boxes (an error) or none (no windows) is not the run being measured.
    boxes=$(grep -c '^box \[information\] \[OK\] .*removed\.' "$folder/ui-transcript.txt" || true)
    if [ "$boxes" != 2 ] || [ "$(grep -c '^box ' "$folder/ui-transcript.txt")" != 2 ]; then
        echo "bench: the $name run did not show the two result boxes:" >&2
        cat "$folder/ui-transcript.txt" >&2
        exit 1
    fi
    rm -f "$folder/ui-time.txt" "$folder/ui-transcript.txt"
}

run_variant() {
    case $1 in
    noui) measure "$2 noui" "$WINE_LOADER" 'C:\ZU Bench\cleanup.exe' /noui ;;
    ui) measure_driven "$2 ui" 'C:\ZU Bench\cleanup.exe' ;;
    floor) measure "$2 floor" "$WINE_LOADER" "$built/benchclient.exe" floor 'C:\ZU Bench' ;;
    uifloor) measure_driven "$2 uifloor" 'C:\ZU Bench\benchuifloor.exe' 'C:\ZU Bench' ;;
    esac
}

# settle: the files of the client just put back go to disk before the
# clock starts, not during the timed run.
settle() {
    sync
}

# check_removed: fails the benchmark when the run left any listed item.
check_removed() {
    local left
    if ! left=$(winenv_wine "$built/benchclient.exe" left 'C:\ZU Bench' | tr -d '\r'); then
        echo "bench: $1 left $left of the client's items" >&2
        exit 1
    fi
}

if [ "$mode" = profiles ]; then
    # What one profile holds of the client: the information file's five
    # HKEY_CURRENT_USER values and the Third Party tree in its hive, two
    # desktop shortcuts and three Start-menu trees in its folders.
    per_profile=11
    read -r -a given <<<"$sizes"
    counts=$(printf '%s\n' 0 "${given[@]}" | awk '!seen[$0]++' | tr '\n' ' ')
    cp "$root/sample/dizore.prg" "$folder/"
    hive='C:\ZU Bench\profile-hive.dat'
    log='C:\ZU Bench\allusers.log'
    # Made before the client is installed: the keys a new user has.
    winenv_wine "$built/benchprofiles.exe" hive "$hive"

    # read_log ITEMS: what the log of the run just made says, as
    # bench/benchstats_main.cpp reads it: the count removed (-1 unless the
    # run ended with exit code 0), how many profiles' steps removed ITEMS
    # items and nothing else, and its last line.
    read_log() {
        winenv_wine "$built/benchstats.exe" log "$log" "$1"
    }

    # The running user's share: one untimed run without /allusers.
    winenv_wine "$built/tests/sampleclient.exe" install
    rm -f "$folder/allusers.log"
    winenv_wine 'C:\ZU Bench\cleanup.exe' /noui /exitcode "/log=$log" </dev/null || true
    read -r base_removed _ base_line <<<"$(read_log "$per_profile")"
    if ! [ "$base_removed" -gt 0 ] 2>/dev/null; then
        echo "bench: the run without /allusers did not remove the sample client: $base_line" >&2
        exit 1
    fi
    echo "Without /allusers: $base_line"

    # check_profiles_run COUNT: fails the benchmark unless the run just timed
    # removed everything of the client for the running user and COUNT
    # profiles, and nothing else of theirs.
    check_profiles_run() {
        local count=$1 line removed steps left
        read -r removed steps line <<<"$(read_log "$per_profile")"
        if [ "$removed" != $((base_removed + count * per_profile)) ] || [ "$steps" != "$count" ] ||
            ! left=$(winenv_wine "$built/benchprofiles.exe" left "$count" | tr -d '\r'); then
            echo "bench: the /allusers run over $count profiles did not remove the client's items" >&2
            echo "  expected $((base_removed + count * per_profile)) removed and exit code 0: $line" >&2
            echo "  profiles whose step removed $per_profile items: $steps of $count; in their folders: ${left:-?}" >&2
            echo "  the log: $bench_dir/allusers-failed.log" >&2
            cp "$folder/allusers.log" "$bench_dir/allusers-failed.log"
            exit 1
        fi
        # The count removed goes with the run's sample, for the table.
        sed -i "\$s/\$/ $removed/" "$results"
    }

    read -r -a order <<<"$counts"
    for round in $(seq "$rounds"); do
        for i in "${!order[@]}"; do
            count=${order[$(((round + i) % ${#order[@]}))]}
            winenv_wine "$built/benchprofiles.exe" set "$hive" "$count"
            winenv_wine "$built/tests/sampleclient.exe" install
            rm -f "$folder/allusers.log"
            settle
            measure "$count $round" "$WINE_LOADER" 'C:\ZU Bench\cleanup.exe' /noui /allusers /exitcode "/log=$log"
            check_profiles_run "$count"
        done
    done
    winenv_wine "$built/benchstats.exe" profiles "$rounds" "$(stat -c %s "$folder/profile-hive.dat")" <"$results"
    exit 0
fi

if [ "$mode" = names ]; then
    for round in $(seq "$rounds"); do
        for count in $sizes; do
            for i in 0 1; do
                variant=floor
                [ $(((round + i) % 2)) -eq 0 ] && variant=noui
                winenv_wine "$built/benchclient.exe" names 'C:\ZU Bench' "$count" >/dev/null
                settle
                run_variant "$variant" "$count"
                check_removed "the $variant run of $count names"
                winenv_wine "$built/benchclient.exe" uninstall 'C:\ZU Bench' >/dev/null
            done
        done
    done
    winenv_wine "$built/benchstats.exe" names "$rounds" <"$results"
    exit 0
fi

variants=(noui ui floor uifloor)
# A small client first: what every run costs whatever its size (benchstats
# knows it by this size).
for size in 10x2 $sizes; do
    files=${size%x*} entries=${size#*x}
    for round in $(seq "$rounds"); do
        for i in "${!variants[@]}"; do
            variant=${variants[$(((round + i) % ${#variants[@]}))]}
            winenv_wine "$built/benchclient.exe" install 'C:\ZU Bench' "$files" "$entries" >/dev/null
            settle
            run_variant "$variant" "$size"
            # A run that removed nothing would be quick and meaningless.
            check_removed "$variant"
            winenv_wine "$built/benchclient.exe" uninstall 'C:\ZU Bench' >/dev/null
        done
    done
done

# The tables (bench/benchstats_main.cpp): medians and ranges, the ratios the
# goals name, the windowed floor's, peak memory; then the cost per item.
winenv_wine "$built/benchstats.exe" sizes "$rounds" <"$results"
