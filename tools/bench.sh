#!/usr/bin/env bash
# Runs the benchmarks on the built program and prints the figures: start-up
# beside a bare tab window under a real X server, with the first-clip check
# (tools/bench_startup.py), then the handlers' timings (bench_study).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh > /dev/null
bash tools/build.sh > /dev/null
/usr/bin/python3 tools/bench_startup.py build 13
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} build/tests/bench/bench_study
