#!/usr/bin/env bash
# Builds the product in Release (build/release) and installs the plug-in where hosts
# look for it: the VST3 bundle into ~/.vst3, the VST2 library into ~/.vst. Also builds
# quelmont_render, which renders a WAV file through the VST3 bundle.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

jobs=$(nproc)
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release \
      -DQUELMONT_BUILD_TESTS=OFF -DQUELMONT_BUILD_BENCHMARKS=OFF > /dev/null
cmake --build build/release --parallel "$jobs" --target Quelmont_VST3 Quelmont_VST quelmont_render

artefacts="build/release/targets/Quelmont_artefacts/Release"

bundle="$artefacts/VST3/NVQ Quelmont.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/NVQ Quelmont.vst3"
cp -R "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/NVQ Quelmont.vst3"

mkdir -p "$HOME/.vst"
cp "$artefacts/VST/NVQ Quelmont.so" "$HOME/.vst/"
echo "Installed $HOME/.vst/NVQ Quelmont.so"

echo "Built $PWD/build/release/tools/quelmont_render"
