#!/usr/bin/env bash
# The main job: installs what is missing, builds, then shows a launch with a real content update.
# A local vesper-devserver serves a newer, signed content version than the one built into the app
# package; the app asks it for the resource address, checks the signed version list, asks before
# downloading (answered "confirm" here), downloads the changed bundles with progress and speed, and
# goes on to loading the game module. Everything stays under build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BIN=build/bin
DEMO=build/demo
rm -rf "$DEMO"
mkdir -p "$DEMO"

# Content version 2: the built-in content with a changed text, a new configuration and a larger asset.
cp -r package/Content "$DEMO/assets-v2"
echo "欢迎回来！今晚的牌桌已经准备好了。" > "$DEMO/assets-v2/Assets/Res/UI/Welcome.txt"
echo '{"tableSize": 6, "handLimit": 12, "turnSeconds": 25}' > "$DEMO/assets-v2/Assets/Res/Config/Game.json"
mkdir -p "$DEMO/assets-v2/Assets/Res/Table" "$DEMO/assets-v2/Assets/AssetPackage/HotFixDll"
head -c 24000000 /dev/urandom > "$DEMO/assets-v2/Assets/Res/Table/Felt.bytes"
# The game module ships inside the content, as the bytes of a .NET assembly (the build compiles the
# sample module against the host API assembly).
cp build/csharp/HotFix.dll "$DEMO/HotFix.dll"
cp "$DEMO/HotFix.dll" "$DEMO/assets-v2/Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"
cat > "$DEMO/assets-v2/builds.json" <<'JSON'
{
  "bundles": [
    {"name": "config", "folders": ["Assets/Res/Config"]},
    {"name": "ui", "folders": ["Assets/Res/UI"], "deps": ["config"]},
    {"name": "table", "folders": ["Assets/Res/Table"]},
    {"name": "hotfix", "folders": ["Assets/AssetPackage/HotFixDll"]}
  ],
  "builds": [{"name": "base", "version": "2.0.0", "bundles": ["ui", "config", "table", "hotfix"]}]
}
JSON
# Signed with the build's development key, whose public key the package's settings carry.
"$BIN/vesper-pack" --assets "$DEMO/assets-v2" --builds "$DEMO/assets-v2/builds.json" \
  --out "$DEMO/server" > /dev/null

"$BIN/vesper-devserver" --content "$DEMO/server" --port 0 > "$DEMO/devserver.log" 2>&1 &
SERVER_PID=$!
trap 'kill $SERVER_PID 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$DEMO/devserver.log" ] && break; sleep 0.1; done
SERVER_URL=$(head -n 1 "$DEMO/devserver.log")
echo "vesper-devserver at $SERVER_URL"

"$BIN/vesper" --headless --server "$SERVER_URL" \
  --data-dir "$DEMO/data" --answer confirm --frames 240 | tee "$DEMO/vesper.out"

echo
echo "Downloaded into $DEMO/data/persistent/DLC:"
ls -l "$DEMO/data/persistent/DLC"
echo "Requests the server saw:"
tail -n +2 "$DEMO/devserver.log"
echo "The module's load and hand-over in the log (md5sum of the module: $(md5sum < "$DEMO/HotFix.dll" | cut -d' ' -f1)):"
grep -h -E "load dll|HotFix|加载热更DLL错误" "$DEMO"/data/appdata/Vesper/Log/*_Log.txt || true
echo
tail -n 1 "$DEMO/vesper.out"
