#!/usr/bin/env bash
# The main job: installs what is missing, builds, then plays the whole journey. The app package ships
# content version 1 (the game module and its content); a local vesper-devserver serves version 2, signed,
# which changes the module's logic (a new card kind, an opponent that grows stronger) and its content (the
# new card, a new text). The app asks the server for the resource address, checks the signed version list,
# asks before downloading (answered "confirm"), downloads the changed bundles with progress and speed,
# loads module version 2 and hands over to it; the module's lobby appears, and an input script plays a game
# to a win. Pictures of the lobby, the table and the end screen go to build/demo/shots/; with a display the
# same journey is shown in a window too. Everything stays under build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# shellcheck source=scripts/module-lib.sh
source scripts/module-lib.sh
DEMO=build/demo
SHOTS="$DEMO/shots"
rm -rf "$DEMO"
mkdir -p "$SHOTS"

# Content version 2: the module compiled as version 2, the game's content with version 2's changes, and
# a larger new asset so that the download shows its progress.
module_build "$DEMO" 2
mkdir -p "$DEMO/extra/Assets/Res/Table"
head -c 8000000 /dev/urandom > "$DEMO/extra/Assets/Res/Table/Felt.bytes"
module_pack "$DEMO" 2.0.0 2 "$DEMO/extra"
echo "vesper-pack: $(tail -n 1 "$DEMO/pack.log")"
module_serve "$DEMO"
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
echo "vesper-devserver at $SERVER_URL"

# One run: a fresh device (the package's version 1) updating to version 2, then the scripted game.
play() {
  local data="$1" script="$2"
  shift 2
  sed "s|SHOTS|$SHOTS|g" scripts/demo/game.input > "$script"
  "$BIN/vesper" --server "$SERVER_URL" --data-dir "$data" --answer confirm --input "$script" \
    --frames 20000 "$@"
}

play "$DEMO/data" "$DEMO/game.input" --fast | tee "$DEMO/vesper.out"
LOG=$(ls "$DEMO"/data/appdata/Vesper/Log/*_Log.txt | head -n 1)

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo
  echo "The same journey in a window (the input script plays it again on a fresh device, in real time):"
  SHOTS="$DEMO/window-shots"
  mkdir -p "$SHOTS"
  # The input script's points are those of a 1920x1080 screen.
  python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); s["window"] = {"width": 1920, "height": 1080}; print(json.dumps(s))' \
    "$BIN/../package/settings.json" > "$DEMO/window-settings.json"
  play "$DEMO/window-data" "$DEMO/window-game.input" --config "$DEMO/window-settings.json" | tail -n 3
  SHOTS="$DEMO/shots"
fi

echo
echo "Downloaded into $DEMO/data/persistent/DLC:"
ls -l "$DEMO/data/persistent/DLC"
echo "Requests the server saw:"
tail -n +2 "$DEMO/devserver.log"
echo "The module's load and the game in the log $LOG:"
grep -h -E "load dll|HotFix: (module version|lobby|turn|played|the enemy|reward|game over)|加载热更DLL错误" "$LOG" || true
echo
for shot in lobby table end; do
  [ -f "$SHOTS/$shot.png" ] || { echo "demo: no $SHOTS/$shot.png"; exit 1; }
done
grep -q "HotFix: module version 2" "$LOG" || { echo "demo: module version 2 did not run"; exit 1; }
grep -q "HotFix: game over: won" "$LOG" || { echo "demo: the scripted game was not won"; exit 1; }
echo "Pictures of the lobby, the table and the end screen: $SHOTS/lobby.png, $SHOTS/table.png, $SHOTS/end.png"
tail -n 1 "$DEMO/vesper.out"
