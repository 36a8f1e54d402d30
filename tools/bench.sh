#!/usr/bin/env bash
# Runs the benchmarks on the built program and prints the figures: start-up
# beside a bare tab window under a real X server, with the first-clip check
# (tools/bench_startup.py), then the handlers' timings (bench_study), the
# progress page, the writing check and the clips.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh > /dev/null
bash tools/build.sh > /dev/null
/usr/bin/python3 tools/bench_startup.py build 13
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
build/tests/bench/bench_study 2>/dev/null
build/tests/bench/bench_progress 2>/dev/null
python3 - <<'PY'
import statistics, subprocess
runs = [float(subprocess.run(["build/tests/bench/bench_progress", "first"], capture_output=True,
                             text=True, check=True).stdout) for _ in range(7)]
print("progress page: first show (2,500 cells, 10,000 results)  median %.1f ms  max %.1f ms  (%d fresh windows)"
      % (statistics.median(runs), max(runs), len(runs)))
PY

# The writing check, on the stroke data file the build makes.
[ -f build/strokes.dat ] || bash tools/strokes/make_strokes.sh > /dev/null
if [ -n "${MUB_BENCH_HANZI_WRITER:-}" ]; then
  # Hanzi Writer's grader on the same strokes, for comparison (slow: about a
  # minute and a 200 MB file of strokes).
  build/tests/bench/bench_writing resources/content build/strokes.dat --dump build/writing-strokes.jsonl
  npm ci --prefix tools/strokes --no-audit --no-fund --silent
  node tools/strokes/hanzi_writer_grade.js build/writing-strokes.jsonl \
    build/npm-cache/node_modules/hanzi-writer-data
  rm -f build/writing-strokes.jsonl
else
  build/tests/bench/bench_writing resources/content build/strokes.dat
fi

# Every clip made from scratch: the time, the largest clip and how many clips
# of each tone have its shape. The time depends on what else the machine runs.
clips=$(mktemp -d)
trap 'rm -rf "$clips"' EXIT
echo "clips from scratch (load average $(cut -d' ' -f1-3 /proc/loadavg)):"
bash tools/clips/make_clips.sh "$clips" 2>/dev/null | grep -E '^(largest clip made|tones with their shape|not written|time)' | sed 's/^/  /'
