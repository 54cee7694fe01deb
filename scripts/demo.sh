#!/usr/bin/env bash
# Installs what is missing, builds, and runs the launch headless in offline mode.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
DATA_DIR="${DATA_DIR:-build/demo-data}"
mkdir -p "$DATA_DIR"
build/bin/vesper --headless --offline --frames 300 --data-dir "$DATA_DIR"
