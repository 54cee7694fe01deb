#!/usr/bin/env bash
# The app in a real window, driven as a player drives it: under Xvfb (a virtual X display), xdotool
# clicks the update dialogs (a failed version check retried, then the size question confirmed),
# types into the benchmark screen's filter with the editing keys, and drags a carousel card onto the
# card table's drop zone. Each step is checked against the app's log; screenshots of the three
# screens land in build/window-check/. Needs a build (scripts/build.sh) and xvfb and xdotool
# (scripts/install-deps.sh installs them). Exits non-zero on the first step that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=build/bin
OUT=build/window-check
rm -rf "$OUT"
mkdir -p "$OUT"
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "window-check: $tool is missing (scripts/install-deps.sh)"; exit 2; }
done

PIDS=()
cleanup() { for pid in "${PIDS[@]}"; do kill "$pid" 2> /dev/null || true; done; }
trap cleanup EXIT
fail() { echo "window-check: FAILED: $*"; exit 1; }

# A free display number.
DISPLAY_NUMBER=""
for n in $(seq 70 120); do
  if [ ! -e "/tmp/.X${n}-lock" ] && [ ! -e "/tmp/.X11-unix/X${n}" ]; then DISPLAY_NUMBER=$n; break; fi
done
[ -n "$DISPLAY_NUMBER" ] || fail "no free X display number"
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x720x24 -nolisten tcp > "$OUT/xvfb.log" 2>&1 &
PIDS+=($!)
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 50); do xdotool getmouselocation > /dev/null 2>&1 && break; sleep 0.1; done

# The newest log file of a data folder.
log_of() { ls -t "$1"/appdata/Vesper/Log/*_Log.txt 2> /dev/null | head -n 1; }
# Waits up to $2 seconds for a line matching the extended regex $3 in the log of data folder $1.
wait_log() {
  local data=$1 seconds=$2 pattern=$3 file
  for _ in $(seq $((seconds * 10))); do
    file=$(log_of "$data")
    if [ -n "$file" ] && grep -E -q "$pattern" "$file"; then return 0; fi
    sleep 0.1
  done
  return 1
}
# The window's top-left corner on the display, as "X Y".
window_origin() {
  local id
  id=$(xdotool search --sync --onlyvisible --name '^Vesper$' | head -n 1)
  xdotool getwindowgeometry --shell "$id" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} END{print x, y}'
}
click_at() {  # window-relative pixels
  read -r ox oy < <(window_origin)
  xdotool mousemove $((ox + $1)) $((oy + $2)); sleep 0.2; xdotool click 1; sleep 0.3
}

# --- 1. The update dialogs -------------------------------------------------------------------
cp -r package/Content "$OUT/assets-v2"
echo "窗口检查的新内容" > "$OUT/assets-v2/Assets/Res/UI/Welcome.txt"
head -c 3000000 /dev/urandom > "$OUT/assets-v2/Assets/Res/UI/Extra.bytes"
"$BIN/vesper-pack" --assets "$OUT/assets-v2" --builds "$OUT/assets-v2/builds.json" --out "$OUT/server" > /dev/null
# The first version list request fails: the retry dialog comes first.
cat > "$OUT/devserver.json" <<'JSON'
{"faults": [{"path": "/Android/versions.json", "status": 503, "times": 1}]}
JSON
"$BIN/vesper-devserver" --content "$OUT/server" --port 0 --config "$OUT/devserver.json" > "$OUT/devserver.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do [ -s "$OUT/devserver.log" ] && break; sleep 0.1; done
SERVER_URL=$(head -n 1 "$OUT/devserver.log")

# Starts vesper in a 1280x720 window on a fresh data folder, DATA=$OUT/NAME-data, with its output in
# $OUT/NAME.out; APP is its process.
start_app() {
  local name=$1
  shift
  DATA="$OUT/$name-data"
  "$BIN/vesper" --data-dir "$DATA" --size 1280x720 "$@" > "$OUT/$name.out" 2>&1 &
  APP=$!
  PIDS+=($APP)
}

start_app update --server "$SERVER_URL" --until-state InitHotFix --frames 3000
# Each dialog logs where its buttons are (window pixels): "Dialog shown: ... confirm at X,Y".
confirm_of() { grep -E "Dialog shown: $1" "$(log_of "$DATA")" | tail -n 1 | sed -E 's/.*confirm at ([0-9]+),([0-9]+).*/\1 \2/'; }
wait_log "$DATA" 20 "Dialog shown: 更新版本信息失败" || fail "no retry dialog after the failed check"
read -r x y < <(confirm_of "更新版本信息失败")
click_at "$x" "$y"
echo "window-check: clicked 重 试 at $x,$y"
wait_log "$DATA" 20 "Dialog shown: 发现更新" || fail "the retry did not lead to the size question"
read -r x y < <(confirm_of "发现更新")
click_at "$x" "$y"
echo "window-check: clicked 下 载 at $x,$y"
wait "$APP" || fail "the app ended with an error: $(tail -n 3 "$OUT/update.out")"
grep -q "in launch state InitHotFix" "$OUT/update.out" || fail "the launch did not reach InitHotFix"
ls "$DATA/persistent/DLC" | grep -q "\.bundle$" || fail "nothing was downloaded"
echo "window-check: update dialogs answered by clicks; the content was downloaded"

# --- 2. The benchmark filter with the editing keys -------------------------------------------
start_app bench --offline --scene Benchmark --frames 900 --screenshot "$OUT/benchmark.png"
wait_log "$DATA" 20 "Benchmark: [0-9]+ of [0-9]+ assets" || fail "the benchmark screen did not list its assets"
# The filter field: anchors 0.41..0.97 of the width, 84..140 from the top (the canvas is 1280 x 720 here).
click_at 880 112
xdotool type --delay 60 "Welcomx"
xdotool key --delay 80 BackSpace e Home Delete W End   # "Welcomx" -> "Welcome" -> "elcome" -> "Welcome"
xdotool key --delay 80 shift+Home ctrl+c End ctrl+a Delete ctrl+v
wait_log "$DATA" 10 'Benchmark: 1 of [0-9]+ assets match "Welcome"' || fail "the filter did not read Welcome"
xdotool key --delay 80 ctrl+a Delete x y z
wait_log "$DATA" 10 'Benchmark: 0 of [0-9]+ assets match "xyz"' || fail "the filter did not take xyz"
wait "$APP" || fail "the benchmark run ended with an error"
echo "window-check: typed into the filter with Backspace, Home, Delete, End, Shift+Home, Ctrl+A/C/V"

# --- 3. A card dragged onto the drop zone ----------------------------------------------------
start_app table --offline --scene CardTable --frames 600 --screenshot "$OUT/cardtable.png"
wait_log "$DATA" 20 "Window: " || fail "the card table did not open"
sleep 1
read -r ox oy < <(window_origin)
# From the carousel's middle card (canvas 1280 x 720 at scale 1: centre x 640+60, y 360+35 from the
# top) up to the drop zone (640+150, 360-220), in small steps as a finger moves.
xdotool mousemove $((ox + 700)) $((oy + 395)); sleep 0.3
xdotool mousedown 1; sleep 0.2
for i in $(seq 1 20); do
  xdotool mousemove $((ox + 700 + i * 90 / 20)) $((oy + 395 - i * 255 / 20)); sleep 0.03
done
sleep 0.2; xdotool mouseup 1
wait_log "$DATA" 10 "CPlayedCardOnDrop: received" || fail "the drop zone received no card"
wait "$APP" || fail "the card table run ended with an error"
echo "window-check: a carousel card was dragged onto the drop zone"
echo "window-check: all steps passed; screenshots in $OUT"
