# Sourced by the scripts: tells whether this machine runs 32-bit x86 code and
# picks the build and the Wine loader to match.
#
#   machine_runs_32bit           exit status 0 when it does
#   machine_choose_mode          sets and exports, for the rest of the script:
#     CLEANUP_ARCH    i686 (the program users get) or x86_64 (a build of the
#                     same sources for machines that cannot run 32-bit code)
#     WINE_LOADER     the Wine loader for that build, called directly: the
#                     "wine" wrapper picks the 32-bit one whenever it is
#                     installed, even where it cannot run
#     WINESERVER      the Wine server, which the loader starts by this name
#     WINE_PREFIX_ARCH  win32 or win64, for the test prefixes
#
# CLEANUP_NO_32BIT=1 makes a machine that runs 32-bit code behave as one that
# cannot, so both modes can be tried on one machine.

# Some kernels run no 32-bit code at all (their 32-bit emulation is off), and
# the only sure test is to try: a 93-byte 32-bit Linux program that does
# nothing but exit with status 0.
machine_runs_32bit() {
    [ "${CLEANUP_NO_32BIT:-}" = 1 ] && return 1
    if [ -z "${MACHINE_RUNS_32BIT:-}" ]; then
        local probe
        probe=$(mktemp "${TMPDIR:-/tmp}/probe32.XXXXXX")
        # ELF header, one loadable segment, then: mov eax,1; xor ebx,ebx; int 0x80.
        printf '%b' \
            '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
            '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
            '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' \
            '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' \
            '\x00\x80\x04\x08\x5d\x00\x00\x00\x5d\x00\x00\x00\x05\x00\x00\x00' \
            '\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
        chmod +x "$probe"
        if "$probe" 2>/dev/null; then MACHINE_RUNS_32BIT=yes; else MACHINE_RUNS_32BIT=no; fi
        rm -f "$probe"
    fi
    [ "$MACHINE_RUNS_32BIT" = yes ]
}

machine_choose_mode() {
    if machine_runs_32bit; then
        CLEANUP_ARCH=i686 WINE_LOADER=/usr/lib/wine/wine WINE_PREFIX_ARCH=win32
    else
        CLEANUP_ARCH=x86_64 WINE_LOADER=/usr/lib/wine/wine64 WINE_PREFIX_ARCH=win64
    fi
    # The 64-bit server serves 32-bit and 64-bit programs alike, and a 64-bit
    # prefix needs it.
    WINESERVER=/usr/lib/wine/wineserver64
    [ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver32
    export CLEANUP_ARCH WINE_LOADER WINESERVER WINE_PREFIX_ARCH
    # As the wrapper does: without the 32-bit loader, Wine must be told which
    # loader starts its further programs (its services, the test programs'
    # children).
    [ "$CLEANUP_ARCH" = x86_64 ] && export WINELOADER=$WINE_LOADER
    return 0
}

# One line for the output of a script: which build runs here, and why.
machine_describe_mode() {
    if [ "$CLEANUP_ARCH" = i686 ]; then
        echo "Mode i686: this machine runs 32-bit code, so the 32-bit program (the one users get) runs, under $WINE_LOADER."
    else
        echo "Mode x86_64: this machine cannot run 32-bit code, so the x86_64 build of the same sources runs, under $WINE_LOADER."
    fi
}
