#!/usr/bin/env bash
# The 32-bit lane: the tests whose outcome can differ between the 32-bit
# program (the one users get, which runs under WoW64 on 64-bit Windows) and
# the x86_64 build, run with the 32-bit build (scripts/lane/tests.sh says
# which). scripts/test.sh must have built build/i686 (program and tests).
#
#   scripts/lane.sh [ctest arguments]   run the lane; the arguments narrow
#                                       the lane's own selection (-R Name)
#   scripts/lane.sh prepare             only make sure the guest image is
#                                       there (scripts/test.sh starts this
#                                       early, beside the build)
#
# Where the machine runs 32-bit code, the lane runs here. Where it cannot,
# it runs in a Debian 12 amd64 guest under QEMU's software emulation (TCG),
# whose stock kernel runs 32-bit code: the guest's image is built from
# Debian packages once and kept in $CLEANUP_LANE_CACHE (default
# /var/cache/tarvik-velquor-lane), under a key made of the package list and
# the scripts that build and start it, so later runs on the same machine
# reuse it. The guest gets the build through a 9p folder, runs the lane and
# leaves its results there (build/lane/: ctest's JUnit files, the demo's
# transcripts, the guest's log). A guest that does not report within
# $CLEANUP_LANE_TIMEOUT seconds (default 4200) fails the lane. Each test
# there has $CLEANUP_TEST_TIMEOUT seconds (default 600).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out="$build/lane"
cache=${CLEANUP_LANE_CACHE:-/var/cache/tarvik-velquor-lane}
timeout=${CLEANUP_LANE_TIMEOUT:-4200}
. "$root/scripts/machine.sh"

# What the guest is made of. wine32:i386 is the 32-bit loader the lane is
# for; cmake brings ctest; locales brings the Japanese locale's sources.
guest_packages=(linux-image-amd64 kmod mount wine wine64 wine32:i386 xvfb xfonts-base xauth cmake locales)
# The guest's package sources are the host's own, as apt has them
# configured: one "deb URI SUITE COMPONENT" line per source of Debian 12
# (CLEANUP_LANE_SOURCES replaces them, one line each).
host_sources() {
    apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Identifier: Packages' 2>/dev/null |
        awk '$2 ~ /^bookworm/ && $3 == "main" { print "deb " $0 }' | sort -u
}
guest_sources=${CLEANUP_LANE_SOURCES:-$(host_sources)}

say() { echo "lane: $*"; }
fail() { echo "lane: $*" >&2; exit 1; }

# Builds the guest in $1: a root file system from Debian packages, its
# kernel and initrd, and an ext4 image of it.
build_guest() {
    local dir=$1 tree=$1/rootfs
    mmdebstrap --quiet --mode=root --variant=apt --architectures=amd64,i386 \
        --include="$(IFS=,; echo "${guest_packages[*]}")" \
        --customize-hook='chroot "$1" localedef -i ja_JP -f UTF-8 ja_JP.UTF-8' \
        bookworm "$tree" - <<<"$guest_sources"
    install -m 755 "$root/scripts/lane/init" "$tree/sbin/lane-init"
    cp "$tree"/boot/vmlinuz-* "$dir/vmlinuz"
    cp "$tree"/boot/initrd.img-* "$dir/initrd.img"
    # Room for the build's copy and two Wine prefixes; the file is sparse,
    # and each boot writes to a throwaway overlay, never to the image.
    mke2fs -q -t ext4 -L lane -d "$tree" "$dir/rootfs.ext4" 12G
    rm -rf "$tree"
    # The lane's prefixes, made once by the guest itself and kept in the
    # image: each is minutes of emulation.
    local job="$dir/job"
    mkdir -p "$job"
    tar -C "$root" -cf "$job/scripts.tar" "${prefix_scripts[@]}"
    {
        echo 'set -e'
        echo "$heartbeat"
        echo 'mkdir -p /var/lib/lane && tar -C /var/lib/lane -xf /lane/scripts.tar'
        printf '/var/lib/lane/scripts/lane/prefixes.sh %q\n' "$guest_prefixes"
    } >"$job/job"
    boot_guest "$dir" "$job" off
    rm -rf "$job"
}

# What makes the prefixes that the image keeps ready.
prefix_scripts=(scripts/machine.sh scripts/winenv.sh scripts/lane/locale.sh scripts/lane/prefixes.sh)
# Where the guest keeps them.
guest_prefixes=/var/lib/lane/prefixes

# The start of a job: a line a minute, so that a slow guest is told from a
# hung one.
heartbeat='(while sleep 60; do echo "lane: guest up $(cut -d" " -f1 /proc/uptime) s, load $(cut -d" " -f1-3 /proc/loadavg)"; done) &
trap "kill $! 2>/dev/null" EXIT'

# boot_guest DIR JOB SNAPSHOT: boots the guest of DIR (kernel, initrd,
# image) on the job folder JOB, whose script "job" it runs; SNAPSHOT "on"
# leaves the image as it was, "off" keeps what the job wrote. The console
# goes to the output, each line marked. Succeeds when the job reported
# status 0 within $timeout seconds.
boot_guest() {
    local dir=$1 job=$2 snapshot=$3 rc status
    # -cpu max,-smap: with SMAP, QEMU 7.2's TCG faults the return to user
    # mode that Wine uses to switch contexts, and every Wine process oopses.
    set +e
    timeout --kill-after=30 "$timeout" nice -n 10 qemu-system-x86_64 \
        -accel tcg,thread=multi -cpu max,-smap -smp "$(nproc)" -m 4096 \
        -nographic -no-reboot -nodefaults -serial stdio \
        -kernel "$dir/vmlinuz" -initrd "$dir/initrd.img" \
        -append "root=/dev/vda rw console=ttyS0 quiet loglevel=3 init=/sbin/lane-init" \
        -drive "file=$dir/rootfs.ext4,format=raw,if=virtio,snapshot=$snapshot" \
        -virtfs "local,path=$job,mount_tag=lane,security_model=none" \
        </dev/null 2>&1 | sed -u 's/^/guest: /'
    rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        echo "lane: the guest did not report within $timeout s and was stopped (CLEANUP_LANE_TIMEOUT)" >&2
        return 1
    fi
    status=$(cat "$job/status" 2>/dev/null || true)
    if [ -z "$status" ]; then
        echo "lane: the guest ended without reporting a result (QEMU exit status $rc)" >&2
        return 1
    fi
    return "$status"
}

# The cache key: whatever would make another image.
guest_key() {
    { printf '%s\n' "${guest_packages[@]}" "$guest_sources"
      declare -f build_guest boot_guest
      echo "$heartbeat"
      cat "$root/scripts/lane/init" "${prefix_scripts[@]/#/$root/}"; } | sha256sum | cut -c1-16
}

# Sets $guest to a folder holding vmlinuz, initrd.img and rootfs.ext4,
# building them when the cache has none. One build at a time per cache.
ensure_guest() {
    guest="$cache/guest-$(guest_key)"
    [ -f "$guest/ready" ] && return 0
    [ -n "$guest_sources" ] || fail "apt has no Debian 12 package sources to build the guest from (set CLEANUP_LANE_SOURCES)"
    for tool in mmdebstrap qemu-system-x86_64 mke2fs; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
    done
    mkdir -p "$cache"
    exec 8>"$cache/.lock"
    flock 8
    if [ ! -f "$guest/ready" ]; then
        say "building the guest image from Debian packages in $guest, with its prefixes (once per machine; 10 to 25 minutes; log: $cache/build.log)"
        local start=$SECONDS tmp="$guest.tmp.$$"
        rm -rf "$tmp"
        mkdir -p "$tmp"
        # Not niced as a whole: the guest's boot is niced itself, and twice
        # would leave it nothing on a busy machine. The rest waits mostly on
        # downloads and the disk.
        if ! bash -c "set -euo pipefail; $(declare -p root guest_packages guest_sources prefix_scripts guest_prefixes timeout heartbeat); $(declare -f build_guest boot_guest); build_guest '$tmp'" \
            >"$cache/build.log" 2>&1; then
            tail -n 30 "$cache/build.log" >&2
            rm -rf "$tmp"
            fail "the guest image could not be built (log: $cache/build.log)"
        fi
        touch "$tmp/ready"
        rm -rf "$guest"
        mv "$tmp" "$guest"
        # Older images of this cache are of other keys: not used again.
        find "$cache" -mindepth 1 -maxdepth 1 -name 'guest-*' ! -path "$guest" -exec rm -rf {} +
        say "guest image built in $((SECONDS - start)) s"
    fi
    flock -u 8
    exec 8>&-
}

if [ "${1:-}" = prepare ]; then
    machine_runs_32bit && exit 0
    ensure_guest
    exit 0
fi

[ -f "$build/i686/tests/CTestTestfile.cmake" ] || fail "no 32-bit test build in $build/i686 (run scripts/test.sh)"
rm -rf "$out"
mkdir -p "$out"

if machine_runs_32bit; then
    say "this machine runs 32-bit code: the lane runs here"
    BUILD_DIR=$build CLEANUP_LANE_OUT=$out "$root/scripts/lane/tests.sh" "$@"
    exit $?
fi

# Each test program that ctest reads is listed by running it, a Wine process
# that costs half a minute emulated: the guest's ctest reads only the programs
# that hold the lane's chosen tests (CLEANUP_TEST_PROGRAMS, tests/CMakeLists.txt),
# as this machine's ctest lists them in the x86_64 build, whose tests
# scripts/test.sh has run here (the same sources make the same tests for both
# targets).
. "$root/scripts/chosen.sh"
programs=$(cd "$build/x86_64" && chosen_programs -L "$LANE_LABELS" "$@") ||
    fail "ctest cannot list the lane's tests in $build/x86_64 (above; scripts/test.sh lists them)"
programs=$(paste -sd' ' <<<"$programs")
if [ -z "$programs" ]; then
    [ $# -gt 0 ] || fail "no test in $build/x86_64 carries the lane's labels"
    say "none of the lane's tests chosen: the guest is not started"
    exit 0
fi
ensure_guest
# The job folder: the guest's only view of the host. The build goes in as a
# copy, to the same absolute paths (ctest's files name them), without
# objects and libraries.
job="$out/job"
mkdir -p "$job/out"
tar -C / -cf "$job/tree.tar" --exclude='*.obj' --exclude='*.a' --exclude='build/i686/googletest' \
    "${root#/}/scripts" "${root#/}/sample" "${root#/}/tests/timelimit.cmake" "${build#/}/i686"
{
    echo 'set -uo pipefail'
    echo "$heartbeat"
    echo 'tar -C / -xf /lane/tree.tar && rm -f /lane/tree.tar || exit 1'
    say "the guest's ctest reads ${programs// /, }" >&2
    printf 'export CLEANUP_TEST_PROGRAMS=%q\n' "$programs"
    printf 'export BUILD_DIR=%q CLEANUP_LANE_OUT=/lane/out CLEANUP_LANE_PREFIXES=%q\n' "$build" "$guest_prefixes"
    # Emulated, a test takes ten to fifteen times as long as on the machine
    # itself: the system-key run 221 s (15 s), a full run over 300 s (28 s)
    # while the machine was busy with other work.
    printf 'export CLEANUP_TEST_TIMEOUT=%q\n' "${CLEANUP_TEST_TIMEOUT:-600}"
    printf '%q ' "$root/scripts/lane/tests.sh" "$@"
    echo
} >"$job/job"

say "booting the guest (QEMU TCG, no hardware virtualisation; limit ${timeout} s); its console follows"
boot_start=$SECONDS
status=0
boot_guest "$guest" "$job" on || status=$?
say "guest ran $((SECONDS - boot_start)) s"
cp -r "$job/out/." "$out/" 2>/dev/null || true
cp "$job/guest.log" "$out/" 2>/dev/null || true
rm -rf "$job"
say "results in $out"
exit "$status"
