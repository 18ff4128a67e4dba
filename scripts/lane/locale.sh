# Sourced by the lane's scripts: lane_japanese_locale DIR sets the Japanese
# locale (code page 932 for Wine) for the rest of the (sub)shell, making it
# in DIR/locale when the system has none.
lane_japanese_locale() {
    if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\{0,1\}8'; then
        if [ ! -d "$1/locale/ja_JP.UTF-8" ]; then
            mkdir -p "$1/locale"
            # localedef exits non-zero for mere warnings; the locale's folder tells.
            localedef -i ja_JP -f UTF-8 "$1/locale/ja_JP.UTF-8" || [ -d "$1/locale/ja_JP.UTF-8" ] || return 1
        fi
        export LOCPATH="$1/locale"
    fi
    export LC_ALL=ja_JP.UTF-8
}
