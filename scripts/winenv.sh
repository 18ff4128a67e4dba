# Sourced by the scripts that run Windows programs: makes a throwaway Wine
# prefix with an isolated HOME under the folder given, starts a private Xvfb
# display unless asked to use the caller's, and tears both down on exit.
#
#   winenv_start DIR [private|own] [win32|win64]
#   winenv_resume DIR                 a prefix made by winenv_start in DIR
#                                     earlier, as it was left, on a private
#                                     display (scripts/lane.sh's guest keeps
#                                     its prefixes made in its image)
#
# scripts/machine.sh's machine_choose_mode must have run: every Wine program
# is started through $WINE_LOADER and the server is $WINESERVER. The prefix
# is of the architecture given (default $WINE_PREFIX_ARCH), has the extra
# drives described below, has no Mono, Gecko or desktop integration (nothing
# waits for input and nothing is written outside DIR), maps the host's root
# file system only through the drive T: set by winenv_map_drive, and has no
# window manager wait when a window closes.

# Runs a Windows program, or one of Wine's by its name (wineboot, reg, cmd).
winenv_wine() {
    "$WINE_LOADER" "$@"
}

winenv_server() {
    "$WINESERVER" "$@"
}

# Sets a registry value in the prefix; a setting that does not take stops
# the script (a crash dialog left on would make a crashing test wait out its
# time-out).
winenv_reg_add() {
    if ! winenv_wine reg add "$@" /f >/dev/null 2>&1 </dev/null; then
        echo "winenv: could not set registry value: $*" >&2
        return 1
    fi
}

# The environment of a prefix in DIR of architecture $2.
winenv_environment() {
    local dir=$1 arch=$2
    if [ -z "${WINE_LOADER:-}" ] || [ -z "${WINESERVER:-}" ]; then
        echo "winenv: no Wine loader chosen (machine_choose_mode)" >&2
        return 1
    fi
    export HOME="$dir/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export WINEPREFIX="$dir/prefix" WINEARCH=$arch WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# Starts the private display unless asked to use the caller's.
winenv_display() {
    local dir=$1 display_mode=$2
    WINENV_XVFB_PID=
    if [ "$display_mode" != own ] || [ -z "${DISPLAY:-}" ]; then
        local fdfile="$dir/display"
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
        WINENV_XVFB_PID=$!
        local i
        # Xvfb writes its display number once it takes connections; one that
        # ended (not installed, no socket) is not waited for.
        for i in $(seq 600); do
            [ -s "$fdfile" ] && break
            kill -0 "$WINENV_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        if [ ! -s "$fdfile" ]; then
            echo "winenv: the private Xvfb display did not start" >&2
            return 1
        fi
        export DISPLAY=":$(cat "$fdfile")"
    fi
}

winenv_start() {
    local dir=$1 display_mode=${2:-private} arch=${3:-$WINE_PREFIX_ARCH}
    winenv_environment "$dir" "$arch" || return 1
    rm -rf "$dir"
    mkdir -p "$dir/home"
    winenv_display "$dir" "$display_mode" || return 1
    trap winenv_stop EXIT
    winenv_wine wineboot -i >/dev/null 2>&1 </dev/null
    winenv_server -w
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "winenv: $WINE_LOADER could not make a $arch prefix in $WINEPREFIX" >&2
        return 1
    fi
    touch "$WINEPREFIX/.cleanup-test-prefix"
    # Message boxes close at once without a window manager.
    winenv_reg_add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N || return 1
    # A crashing test must fail, not wait in the crash dialog.
    winenv_reg_add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 || return 1
    # Drives of every type for the tests: N: network, R: CD-ROM, F: floppy,
    # M: RAM disk, each a folder of its own; Q: stays unmapped.
    local letter type letter_type
    for letter_type in n:network r:cdrom f:floppy m:ramdisk; do
        letter=${letter_type%%:*} type=${letter_type#*:}
        mkdir -p "$dir/drives/$letter"
        ln -sfn "$dir/drives/$letter" "$WINEPREFIX/dosdevices/$letter:"
        winenv_reg_add 'HKLM\Software\Wine\Drives' /v "$letter:" /d "$type" || return 1
    done
    winenv_server -w
    # Keep one server for the whole run: each program then starts faster.
    winenv_server -p
    # Start Wine's background services now, detached from any caller's output.
    winenv_wine cmd /c exit >/dev/null 2>&1 </dev/null
}

winenv_resume() {
    local dir=$1
    if [ ! -f "$dir/prefix/.cleanup-test-prefix" ]; then
        echo "winenv: no test prefix in $dir to resume" >&2
        return 1
    fi
    winenv_environment "$dir" "$(sed -n 's/^#arch=//p' "$dir/prefix/system.reg")" || return 1
    winenv_display "$dir" private || return 1
    trap winenv_stop EXIT
    winenv_server -p
    winenv_wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# Restarts the prefix's server, which reads the drives' types only when it
# starts.
winenv_restart_server() {
    winenv_server -k 2>/dev/null || true
    winenv_server -w
    winenv_server -p
    winenv_wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# Replaces the prefix's view of the whole host (Z:) by one drive T: for the
# folder given, so a program under test sees nothing of the host but that.
winenv_map_drive() {
    rm -f "$WINEPREFIX/dosdevices/z:"
    ln -sfn "$1" "$WINEPREFIX/dosdevices/t:"
}

winenv_stop() {
    winenv_server -k >/dev/null 2>&1 || true
    if [ -n "${WINENV_XVFB_PID:-}" ]; then
        kill "$WINENV_XVFB_PID" 2>/dev/null || true
        wait "$WINENV_XVFB_PID" 2>/dev/null || true
    fi
}
