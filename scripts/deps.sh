#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the test servers need.
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config
  lld  # the linker of both compilers' builds
  # the second compiler, and libFuzzer with the sanitizer runtimes for fuzz/
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libzip-dev libsimpleini-dev libicu-dev
  libexpat1-dev  # the reader of the XML files from outside (common/XmlReader)
  # tests and benchmarks
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev
  xvfb libxml2-utils unzip
  openbox x11-utils  # the window-manager test: a real window manager on Xvfb, xprop
  # /usr/bin/time: the tree benchmark's peak memory of xmllint alone
  time
  # test servers
  nagios4 nagios4-cgi lighttpd apache2-utils
  python3 python3-aiosmtpd openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
