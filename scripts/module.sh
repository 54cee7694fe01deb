#!/usr/bin/env bash
# The module author's loop: rebuilds only the game module (csharp/SampleModule, or the folder given with
# --module) against the build's VesperHost.dll, packs it with its content as signed content, serves it with vesper-devserver and
# runs the app against it, which updates to it and plays it. No CMake step; a few seconds.
#
#   scripts/module.sh [--module DIR] [--v2] [--fresh] [-- VESPER OPTIONS...]
#
#   --module  the module's folder: its *.cs files (Tests/ left out) and its assets under DIR/Content/Assets
#             (DIR/ContentV2/Assets too with --v2); default csharp/SampleModule
#   --v2      build and serve version 2 (the module with -define:MODULE_V2, the changes of ContentV2/)
#   --fresh   start from a new data folder (default: keep build/module/data, as a device keeps its own)
#   after --   options for vesper (default: a window when a display exists; e.g. -- --headless --frames 600)
#
# Everything goes under build/module/. Needs a built tree once (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/module-lib.sh
source scripts/module-lib.sh

V2=""
FRESH=""
while [ $# -gt 0 ]; do
  case "$1" in
    --module) shift; [ $# -gt 0 ] && [ -d "$1" ] || { echo "module: --module needs a folder" >&2; exit 2; }
              MODULE_SRC="$1" ;;
    --v2) V2=1 ;;
    --fresh) FRESH=1 ;;
    --) shift; break ;;
    *) echo "usage: scripts/module.sh [--module DIR] [--v2] [--fresh] [-- VESPER OPTIONS...]" >&2; exit 2 ;;
  esac
  shift
done

OUT=build/module
mkdir -p "$OUT"
[ -n "$FRESH" ] && rm -rf "$OUT/data"
started=$(date +%s%N)
module_build "$OUT" "$V2"
# Each run is a newer content version (the list's timestamp is now), so the app always updates to it.
module_pack "$OUT" "$([ -n "$V2" ] && echo 2.0.0 || echo 1.1.0)" "$V2"
VER="$([ -n "$V2" ] && echo 2 || echo 1)" module_serve "$OUT"
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
echo "module: built, packed and serving in $(( ($(date +%s%N) - started) / 1000000 )) ms at $SERVER_URL" \
  "(module version $([ -n "$V2" ] && echo 2 || echo 1))"

"$BIN/vesper" --server "$SERVER_URL" --data-dir "$OUT/data" --answer confirm "$@"
echo "module: the run's log lines of the module:"
grep -h "HotFix" "$(ls -t "$OUT"/data/appdata/Vesper/Log/*_Log.txt | head -n 1)" | head -n 20 || true
