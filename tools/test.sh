#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless; then runs
# the C++ tests again in a second build checked by AddressSanitizer (with the
# leak checker) and UndefinedBehaviorSanitizer, in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/build.sh
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)")

echo "The C++ tests under the sanitizers:"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMUB_SANITIZE=ON -DMUB_CLIPS=OFF > /dev/null
cmake --build build-asan --target mub_tests --parallel "$(nproc)"
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest -L cpp --output-on-failure --parallel "$(nproc)")
