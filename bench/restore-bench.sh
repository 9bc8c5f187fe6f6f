#!/usr/bin/env bash
# Builds RestoreBench in build/ (Release) and runs it: the audio thread's CPU time per block around
# state restores. Prints the CPU model and the load first, since the figures depend on both, and
# raises the benchmark's priority (nice -5) where that is allowed.
#   bench/restore-bench.sh [benchmark arguments...]     e.g. --benchmark_filter=Demo
#   RESTORE_BENCH_RESTORES=40 bench/restore-bench.sh    restores per case (default 16)
set -euo pipefail
source "$(dirname "$0")/../tools/common.sh"
cd "$PELMORA_ROOT"

PELMORA_BUILD_TARGETS="RestoreBench" pelmora_build build >/dev/null
lscpu | grep -E '^(Model name|CPU\(s\)):' >&2 || true
uptime >&2

# The framework's message thread wants an X display: a private virtual one where xvfb-run exists.
prefix=()
if nice -n -5 true 2>/dev/null; then prefix=(nice -n -5); fi
if command -v xvfb-run >/dev/null; then prefix+=(xvfb-run -a -s "-screen 0 1600x1200x24"); fi
"${prefix[@]}" build/bench/RestoreBench "$@"
uptime >&2
