# Sourced by scripts/setup and scripts/setup-tests.
# install_missing <name> <package>...: installs from Debian's packages those that are not
# installed. Once all of them are, a stamp in the build directory says so until dpkg's database
# changes, so that later runs need not ask dpkg about each package again.
install_missing() {
    local name=$1
    shift
    local root
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    local stamp="${BUILD_DIR:-$root/build}/.packages-$name"
    local wanted="$*"
    if [[ -f $stamp && $stamp -nt /var/lib/dpkg/status && $(<"$stamp") == "$wanted" ]]; then
        return 0
    fi
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    if ((${#missing[@]})); then
        local sudo=()
        [[ $(id -u) -eq 0 ]] || sudo=(sudo)
        "${sudo[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
            "${missing[@]}"
    fi
    mkdir -p "$(dirname "$stamp")"
    printf '%s' "$wanted" >"$stamp"
}
