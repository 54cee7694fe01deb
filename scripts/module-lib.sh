# Steps of the module author's loop, shared by scripts/module.sh and scripts/demo.sh (source it from the
# repository root). They need only a built tree (build/bin: VesperHost.dll, vesper-pack, vesper-devserver,
# vesper), never CMake.

BIN="${BIN:-build/bin}"

# The module's source folder: its *.cs files (but Tests/) and, optionally, its content under Content/Assets.
MODULE_SRC="${MODULE_SRC:-csharp/SampleModule}"

# module_build OUT [V2]: compiles $MODULE_SRC (without its tests) against the build's host API into
# OUT/HotFix.dll; with V2=1 as version 2 (-define:MODULE_V2).
module_build() {
  local out="$1" v2="${2:-}"
  [ -f "$BIN/VesperHost.dll" ] || { echo "module: no $BIN/VesperHost.dll; build the project once (scripts/build.sh)" >&2; return 1; }
  mkdir -p "$out"
  local sources
  sources=$(find "$MODULE_SRC" -name '*.cs' -not -path '*/Tests/*' | sort)
  [ -n "$sources" ] || { echo "module: no .cs files under $MODULE_SRC" >&2; return 1; }
  # shellcheck disable=SC2086
  mcs -nologo -target:library -r:"$BIN/VesperHost.dll" ${v2:+-define:MODULE_V2} -out:"$out/HotFix.dll" $sources
}

# module_pack OUT VERSION [V2 [EXTRA]]: stages the content (the shell's own content, the module's content
# from $MODULE_SRC/Content, version 2's changes from $MODULE_SRC/ContentV2 with V2=1, the module from OUT/HotFix.dll, and the files of the folder EXTRA in a
# bundle of their own) and packs it, signed with the build's development key, as content version VERSION
# into OUT/server (served at its root: OUT/server/Android/...).
module_pack() {
  local out="$1" version="$2" v2="${3:-}" extra="${4:-}"
  rm -rf "$out/assets"
  mkdir -p "$out/assets/Assets/AssetPackage/HotFixDll"
  cp -r package/Content/Assets "$out/assets/"
  [ -d "$MODULE_SRC/Content/Assets" ] && cp -r "$MODULE_SRC/Content/Assets" "$out/assets/"
  [ -n "$v2" ] && [ -d "$MODULE_SRC/ContentV2/Assets" ] && cp -r "$MODULE_SRC/ContentV2/Assets" "$out/assets/"
  cp "$out/HotFix.dll" "$out/assets/Assets/AssetPackage/HotFixDll/HotFix.dll.bytes"
  [ -n "$extra" ] && cp -r "$extra/." "$out/assets/"
  # The package's bundles, as server content (no streaming-assets list) of this version.
  python3 - "$version" "$extra" "$out/assets" > "$out/assets/builds.json" <<'PY'
import json, os, sys
builds = json.load(open("package/builds.json"))
builds.pop("settings", None)
extra = sys.argv[2]
# A module without the sample's content leaves some bundles empty: they are left out.
staged = sys.argv[3]
empty = {b["name"] for b in builds["bundles"]
         if not any(os.path.isdir(os.path.join(staged, folder)) for folder in b["folders"])}
builds["bundles"] = [b for b in builds["bundles"] if b["name"] not in empty]
for bundle in builds["bundles"]:
    bundle["deps"] = [d for d in bundle.get("deps", []) if d not in empty]
for build in builds["builds"]:
    build["bundles"] = [b for b in build["bundles"] if b not in empty]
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
# of OUT/server (answering content version VER, default 2); sets SERVER_URL and SERVER_PID. Waits up to
# MODULE_SERVE_WAIT seconds (default 30) for the server's first line.
module_serve() {
  local out="$1"
  printf '{"version": {"ver": "%s", "url": "{base_url}/"}}\n' "${VER:-2}" > "$out/devserver.json"
  "$BIN/vesper-devserver" --content "$out/server" --port 0 --config "$out/devserver.json" > "$out/devserver.log" 2>&1 &
  SERVER_PID=$!
  local tries=$(( ${MODULE_SERVE_WAIT:-30} * 20 ))
  for _ in $(seq "$tries"); do [ -s "$out/devserver.log" ] && break; sleep 0.05; done
  SERVER_URL=$(head -n 1 "$out/devserver.log")
  case "$SERVER_URL" in
    http://*) ;;
    *) echo "module: vesper-devserver did not start: $(cat "$out/devserver.log")" >&2; return 1 ;;
  esac
}
