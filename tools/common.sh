# Shared by setup.sh and run-tests.sh: Debian packages, compiler cache and the CMake build.
# Sourced, not run.

PELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Everything the build, the tests, the benchmarks and the test host need on a fresh Debian 12.
PELMORA_PACKAGES=(
    g++ cmake ninja-build pkgconf ccache patch
    juce-modules-source
    libgtest-dev libbenchmark-dev
    libmpg123-dev libzita-convolver-dev libfftw3-dev libcurl4-gnutls-dev
    xvfb xauth libgl1-mesa-dri x11-apps imagemagick libxtst-dev
    fonts-dejavu-core lame
    ardour audacity python3-numpy
    lsp-plugins-vst dragonfly-reverb-vst dpf-plugins-vst
)

pelmora_log() { printf '\033[1m[pelmora]\033[0m %s\n' "$*" >&2; }

pelmora_missing_packages() {
    local p missing=()
    for p in "${PELMORA_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    echo "${missing[@]:-}"
}

pelmora_install_packages() {
    local missing
    missing="$(pelmora_missing_packages)"
    if [ -z "${missing// /}" ]; then
        return 0
    fi
    pelmora_log "installing Debian packages: $missing"
    local sudo=""
    if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    $sudo apt-get install -y -qq --no-install-recommends $missing
}

pelmora_ccache_env() {
    # JUCE's __DATE__/__TIME__ and the checkout folder would otherwise defeat the cache.
    export CCACHE_SLOPPINESS=time_macros
    export CCACHE_BASEDIR="$PELMORA_ROOT"
    export CCACHE_NOHASHDIR=1
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
}

# pelmora_build <build dir> [extra cmake arguments...]
# PELMORA_BUILD_TARGETS (space separated) limits the build to those targets; all when empty.
# PELMORA_JOBS sets the number of parallel compile jobs (default: one per core).
pelmora_build() {
    local dir="$1"; shift
    pelmora_ccache_env
    mkdir -p "$dir"
    cmake -S "$PELMORA_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >"$dir/configure.log" 2>&1 \
        || { cat "$dir/configure.log"; return 1; }
    local targets=()
    for t in ${PELMORA_BUILD_TARGETS:-}; do targets+=(--target "$t"); done
    cmake --build "$dir" --parallel "${PELMORA_JOBS:-$(nproc)}" "${targets[@]}"
}

pelmora_vst3_bundle() { echo "$1/Pelmora_artefacts/Release/VST3/Pelmora.vst3"; }
pelmora_vst2_library() { echo "$1/Pelmora_artefacts/Release/VST/Pelmora.so"; }
pelmora_host() { echo "$1/tools/PelmoraHost_artefacts/Release/PelmoraHost"; }
