#!/usr/bin/env bash
# Builds Pelmora and runs every test with ctest (GUI tests under a virtual X display).
#   ./run-tests.sh           Release build in build/, all tests
#   ./run-tests.sh --tsan    ThreadSanitizer build in build-tsan/, unit tests
#   ./run-tests.sh --asan    AddressSanitizer + UBSan build in build-asan/, unit tests
set -euo pipefail
source "$(dirname "$0")/tools/common.sh"
cd "$PELMORA_ROOT"

mode=release
for arg in "$@"; do
    case "$arg" in
        --tsan) mode=thread ;;
        --asan) mode=address ;;
        -h|--help) sed -n '2,5p' "$0"; exit 0 ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

pelmora_install_packages

started=$(date +%s)
case "$mode" in
    release)
        dir=build
        pelmora_build "$dir"
        ctest_args=() ;;
    thread)
        dir=build-tsan
        PELMORA_BUILD_TARGETS="PelmoraTests PelmoraFuzzTargets" pelmora_build "$dir" -DPELMORA_SANITIZE=thread -DPELMORA_BUILD_BENCHMARKS=OFF
        export PELMORA_TEST_WAIT_SCALE=4
        export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PELMORA_ROOT/tests/support/tsan.supp"
        ctest_args=(-L unit) ;;
    address)
        dir=build-asan
        PELMORA_BUILD_TARGETS="PelmoraTests PelmoraFuzzTargets" pelmora_build "$dir" -DPELMORA_SANITIZE=address -DPELMORA_BUILD_BENCHMARKS=OFF
        export PELMORA_TEST_WAIT_SCALE=4
        export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
        export LSAN_OPTIONS="suppressions=$PELMORA_ROOT/tests/support/lsan.supp"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$PELMORA_ROOT/tests/support/ubsan.supp"
        ctest_args=(-L unit) ;;
esac
built=$(date +%s)
pelmora_log "build took $((built - started)) s"

# A throwaway home so that tests never touch the real settings folder.
test_home="$(mktemp -d)"
trap 'rm -rf "$test_home"' EXIT
export HOME="$test_home" XDG_CONFIG_HOME="$test_home/.config"

cd "$dir"
status=0
xvfb-run -a -s "-screen 0 1600x1200x24" \
    ctest --output-on-failure --timeout 600 -j "$(nproc)" "${ctest_args[@]}" || status=$?
pelmora_log "tests took $(( $(date +%s) - built )) s"
exit $status
