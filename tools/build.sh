#!/usr/bin/env bash
# Builds the product in Release (build/release) and installs the plug-ins where hosts look.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
      -DQUELMONT_BUILD_TESTS=OFF -DQUELMONT_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build build/release --parallel "$jobs"
