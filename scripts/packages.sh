# SPDX-FileCopyrightText: 2026 The Varnelo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by scripts/test and scripts/run: installs the Debian packages that are missing.
# Sourced, not run.

varnelo_build_packages=(
  cmake ninja-build g++ pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
  libtomlplusplus-dev nlohmann-json3-dev # settings and experiment files, results as JSON Lines
  qt6-base-dev qt6-charts-dev libgl-dev libqt6svg6
  libqt6opengl6-dev # Qt Charts' CMake package needs it, and qt6-charts-dev does not pull it in
  desktop-file-utils appstream
  help2man # the manual pages, from the programs' --help
)

# The WebAssembly build of the layers below Qt (the wasm preset): Debian's emscripten, node to run
# its tests, and GoogleTest's source to build for it.
varnelo_wasm_packages=(emscripten nodejs googletest)

# Varnelo in the browser (scripts/web): the module's build as for the wasm preset, and node for
# the page's tools (npm comes with node from some sources; Debian has it apart). The page's tests
# drive Debian's Chromium.
varnelo_web_packages=(cmake ninja-build emscripten nodejs)
varnelo_web_test_packages=(chromium)

# What scripts/package needs beyond the build: dpkg-shlibdeps (dpkg-dev) for the dependencies,
# and lintian (with file) to check the package.
varnelo_package_packages=(dpkg-dev lintian file)

# install_missing <package>...: apt-get installs only what dpkg does not already have.
install_missing() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
