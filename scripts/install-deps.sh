#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; installs only what is missing.
#   --sanitize  also the compiler of the sanitizer and fuzzing build (scripts/sanitize.sh): clang with its
#               sanitizer and libFuzzer runtimes
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config git curl ca-certificates python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev libcpp-httplib-dev nlohmann-json3-dev libsimdjson-dev libssl-dev zlib1g-dev
  libmono-2.0-dev mono-mcs mono-runtime
  libsdl2-dev libimgui-dev libstb-dev fonts-wqy-microhei
  xvfb xdotool
  nginx
  openjdk-17-jdk-headless
)
if [ "${1:-}" = "--sanitize" ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
