#!/bin/sh
# The WebAssembly build and what is made of it, in three steps that ctest
# runs in order:
#   build SOURCE BUILD: builds it with emscripten in BUILD/wasm, which
#     prints the gzipped size of diagrix.js and diagrix.wasm;
#   package SOURCE BUILD EXECUTABLE GENERATOR: the npm package in Node
#     (web/test/package.test.mjs), also against the executable's results
#     for random descriptions;
#   playground SOURCE BUILD EXECUTABLE: the playground in headless Chromium
#     (tests/browser/playground.test.mjs).
set -eu
step=$1 source=$2 build=$3
. "$source/tests/lib/common.sh"
need_tool node
wasm=$build/wasm
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Debian's emscripten finds its JavaScript modules (acorn) here, also when
# node itself comes from elsewhere.
NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export NODE_PATH

case $step in
  build)
    need_tool emcc
    [ -f "$toolchain" ] || missing "emscripten's CMake toolchain file"
    cmake -S "$source" -B "$wasm" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
    cmake --build "$wasm" -j 2
    ;;
  package)
    executable=$4 generator=$5
    [ -f "$wasm/web/dist/diagrix.wasm" ] || { echo "no WebAssembly build in $wasm"; exit 1; }
    make_work_dir
    # 200 random descriptions and a long one as the executable converts
    # them, in each format, the SVG also with a unit and with a title.
    for set in "-T picture" "-T tikz" "-T svg --unit=5mm" "-T svg --title=Steps&<loops>"; do
      dir=$work/random/$(echo "$set" | tr -c 'a-z0-9\n' '_')
      mkdir -p "$dir"
      echo "$set" >"$dir/args"
      i=1
      while [ "$i" -le 200 ]; do
        "$generator" "$i" >"$dir/$i.flow"
        # shellcheck disable=SC2086
        status=0; "$executable" $set "$dir/$i.flow" >"$dir/$i.out" 2>"$dir/$i.err" || status=$?
        echo "$status" >"$dir/$i.status"
        i=$((i + 1))
      done
      # One long description (a million bytes, a chart of about 20 MB as
      # SVG), for which the module's memory must grow.
      "$generator" 9999 60000 whole >"$dir/long.flow"
      # shellcheck disable=SC2086
      status=0; "$executable" $set "$dir/long.flow" >"$dir/long.out" 2>"$dir/long.err" || status=$?
      echo "$status" >"$dir/long.status"
    done
    DIAGRIX_WEB=$wasm/web DIAGRIX_SOURCE=$source DIAGRIX_RANDOM=$work/random \
      node --test "$source/web/test/package.test.mjs"
    ;;
  playground)
    executable=$4
    [ -f "$wasm/web/playground/index.html" ] || { echo "no WebAssembly build in $wasm"; exit 1; }
    need_tool chromium
    [ -d "$source/tests/browser/node_modules/puppeteer-core" ] || missing "puppeteer-core (npm ci in tests/browser)"
    DIAGRIX_WEB=$wasm/web DIAGRIX_SOURCE=$source DIAGRIX_EXECUTABLE=$executable \
      CHROMIUM=$(command -v chromium) node --test --test-concurrency=1 "$source/tests/browser/playground.test.mjs"
    ;;
  *)
    echo "unknown step $step"; exit 2 ;;
esac
