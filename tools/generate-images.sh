#!/usr/bin/env bash
# Builds the image generator and redraws resources/images with it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

cmake -S . -B build/tests -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build/tests --parallel "$(nproc)" --target quelmont_image_generator
build/tests/tools/quelmont_image_generator resources
