# Steps of the module author's loop, shared by scripts/module.sh and scripts/demo.sh (source it from the
# repository root). They need only a built tree (build/bin: VesperHost.dll, vesper-pack, vesper-devserver,
# vesper), never CMake.

BIN="${BIN:-build/bin}"

# module_build OUT [V2]: compiles csharp/SampleModule (without its tests) against the build's host API
# into OUT/HotFix.dll; with V2=1 as version 2 (-define:MODULE_V2).
module_build() {
  local out="$1" v2="${2:-}"
  [ -f "$BIN/VesperHost.dll" ] || { echo "module: no $BIN/VesperHost.dll; build the project once (scripts/build.sh)" >&2; return 1; }
  mkdir -p "$out"
  local sources
  sources=$(find csharp/SampleModule -name '*.cs' -not -path '*/Tests/*' | sort)
  # shellcheck disable=SC2086
  mcs -nologo -target:library -r:"$BIN/VesperHost.dll" ${v2:+-define:MODULE_V2} -out:"$out/HotFix.dll" $sources
}

# module_pack OUT VERSION [V2 [EXTRA]]: stages the content (the shell's own content, the game's content,
# version 2's changes with V2=1, the module from OUT/HotFix.dll, and the files of the folder EXTRA in a
# bundle of their own) and packs it, signed with the build's development key, as content version VERSION
# into OUT/server (served at its root: OUT/server/Android/...).
module_pack() {
  local out="$1" version="$2" v2="${3:-}" extra="${4:-}"
  rm -rf "$out/assets"
  mkdir -p "$out/assets/Assets/AssetPackage/HotFixDll"
  cp -r package/Content/Assets "$out/assets/"
  cp -r csharp/SampleModule/Content/Assets "$out/assets/"
  [ -n "$v2" ] && cp -r csharp/SampleModule/ContentV2/Assets "$out/assets/"
  cp "$out/HotFix.dll" "$out/assets/Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"
  [ -n "$extra" ] && cp -r "$extra/." "$out/assets/"
  # The package's bundles, as server content (no streaming-assets list) of this version.
  python3 - "$version" "$extra" > "$out/assets/builds.json" <<'PY'
import json, os, sys
builds = json.load(open("package/builds.json"))
builds.pop("settings", None)
extra = sys.argv[2]
if extra:
    files = sorted(os.path.relpath(os.path.join(d, f), extra) for d, _, fs in os.walk(extra) for f in fs)
    builds["bundles"].append({"name": "extra", "folders": files})
for build in builds["builds"]:
    build["version"] = sys.argv[1]
    if extra:
        build["bundles"].append("extra")
print(json.dumps(builds, indent=1))
PY
  "$BIN/vesper-pack" --assets "$out/assets" --builds "$out/assets/builds.json" --out "$out/server" > "$out/pack.log"
}

# module_serve OUT: starts vesper-devserver on a free loopback port as configuration and content server
# of OUT/server (answering content version VER, default 2); sets SERVER_URL and SERVER_PID.
module_serve() {
  local out="$1"
  printf '{"version": {"ver": "%s", "url": "{base_url}/"}}\n' "${VER:-2}" > "$out/devserver.json"
  "$BIN/vesper-devserver" --content "$out/server" --port 0 --config "$out/devserver.json" > "$out/devserver.log" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 100); do [ -s "$out/devserver.log" ] && break; sleep 0.05; done
  SERVER_URL=$(head -n 1 "$out/devserver.log")
  case "$SERVER_URL" in
    http://*) ;;
    *) echo "module: vesper-devserver did not start: $(cat "$out/devserver.log")" >&2; return 1 ;;
  esac
}
