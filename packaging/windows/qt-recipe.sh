# The recipe of the Windows Qt cache: which Qt sources, built how. Sourced by
# scripts/windows; the cache folder's name carries a hash of this file and of
# the toolchain file, so changing either builds a new cache.
#
# Needs: SRC (a folder to unpack into), PREFIX (the install folder),
# TOOLCHAIN (cmake/windows/mingw-w64.cmake), JOBS.

QT_VERSION=6.4.2
QT_SOURCE_PACKAGES="qt6-base=6.4.2+dfsg-10 qt6-serialport=6.4.2-2 qt6-charts=6.4.2-3"
QT_HOST_PATH=/usr
QT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake

qt_recipe_unpack() {
  mkdir -p "$SRC" && cd "$SRC" || return 1
  # shellcheck disable=SC2086
  apt-get source --download-only $QT_SOURCE_PACKAGES || return 1
  local dsc
  for dsc in qt6-base_*.dsc qt6-serialport_*.dsc qt6-charts_*.dsc; do
    local dir=${dsc%%_*}
    rm -rf "$dir"
    dpkg-source --no-check -x "$dsc" "$dir" || return 1
  done
}

qt_recipe_build_base() {
  cmake -G Ninja -S "$SRC/qt6-base" -B "$SRC/build-base" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DQT_HOST_PATH="$QT_HOST_PATH" \
    -DQT_HOST_PATH_CMAKE_DIR="$QT_HOST_PATH_CMAKE_DIR" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DBUILD_WITH_PCH=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_freetype=ON -DFEATURE_harfbuzz=ON \
    -DFEATURE_tabletevent=OFF \
    -DINPUT_opengl=dynamic \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_printsupport=ON \
    || return 1
  cmake --build "$SRC/build-base" --parallel "$JOBS" || return 1
  cmake --install "$SRC/build-base" || return 1
}

qt_recipe_build_module() {
  local module=$1
  mkdir -p "$SRC/build-$module" && cd "$SRC/build-$module" || return 1
  "$PREFIX/bin/qt-configure-module" "$SRC/qt6-$module" -- -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF || return 1
  cmake --build . --parallel "$JOBS" || return 1
  cmake --install . || return 1
}

qt_recipe_build() {
  qt_recipe_unpack || return 1
  qt_recipe_build_base || return 1
  qt_recipe_build_module serialport || return 1
  qt_recipe_build_module charts || return 1
}
