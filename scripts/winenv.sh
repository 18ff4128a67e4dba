# Sourced by the scripts that run Windows programs: makes a throwaway Wine
# prefix with an isolated HOME under the folder given, starts a private Xvfb
# display unless asked to use the caller's, and tears both down on exit.
#
#   winenv_start DIR [own-display]
#
# The prefix is 32-bit, has the extra drives described below, has no Mono, Gecko or desktop integration (nothing
# waits for input and nothing is written outside DIR), maps the host's root
# file system only through the drive T: set by winenv_map_drive, and has no
# window manager wait when a window closes.

winenv_start() {
    local dir=$1 display_mode=${2:-private}
    rm -rf "$dir"
    mkdir -p "$dir/home"
    export HOME="$dir/home"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
    export WINEPREFIX="$dir/prefix" WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    WINENV_XVFB_PID=
    if [ "$display_mode" != own ] || [ -z "${DISPLAY:-}" ]; then
        local fdfile="$dir/display"
        Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
        WINENV_XVFB_PID=$!
        local i
        for i in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
        export DISPLAY=":$(cat "$fdfile")"
    fi
    trap winenv_stop EXIT
    wineboot -i >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.cleanup-test-prefix"
    # Message boxes close at once without a window manager.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # A crashing test must fail, not wait in the crash dialog.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    # Drives of every type for the tests: N: network, R: CD-ROM, F: floppy,
    # M: RAM disk, each a folder of its own; Q: stays unmapped.
    local letter type letter_type
    for letter_type in n:network r:cdrom f:floppy m:ramdisk; do
        letter=${letter_type%%:*} type=${letter_type#*:}
        mkdir -p "$dir/drives/$letter"
        ln -sfn "$dir/drives/$letter" "$WINEPREFIX/dosdevices/$letter:"
        wine reg add 'HKLM\Software\Wine\Drives' /v "$letter:" /d "$type" /f >/dev/null 2>&1
    done
    wineserver -w
    # Keep one wineserver for the whole run: each program then starts faster.
    wineserver -p
    # Start Wine's background services now, detached from any caller's output.
    wine cmd /c exit >/dev/null 2>&1 </dev/null
}

# Replaces the prefix's view of the whole host (Z:) by one drive T: for the
# folder given, so a program under test sees nothing of the host but that.
winenv_map_drive() {
    rm -f "$WINEPREFIX/dosdevices/z:"
    ln -sfn "$1" "$WINEPREFIX/dosdevices/t:"
}

winenv_stop() {
    wineserver -k >/dev/null 2>&1 || true
    if [ -n "${WINENV_XVFB_PID:-}" ]; then
        kill "$WINENV_XVFB_PID" 2>/dev/null || true
        wait "$WINENV_XVFB_PID" 2>/dev/null || true
    fi
}
