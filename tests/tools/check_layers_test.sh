#!/usr/bin/env bash
# The layer check on small fixture trees: each tree holds one use, which the check must pass or
# refuse. Usage: check_layers_test.sh <tools/check_layers.sh>
set -uo pipefail

check=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/terrax-layers-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with an empty file in every layer, the CMake lists of a few targets, and then one extra
# line in one file. Expects exit code 0 (allowed) or 1 (refused, with the file named).
tree_case() {
  local expect=$1 what=$2 file=$3 line=$4
  local tree="$work/tree$((++count))"
  for f in platform base graphics webclient uiresources globe content interaction app bridge tools tests/graphics \
           tests/webclient bench/graphics; do
    mkdir -p "$tree/$f"
    touch "$tree/$f/plain.cpp"
  done
  printf 'add_library(terrax_platform STATIC a.cpp)\n' >"$tree/platform/CMakeLists.txt"
  printf 'add_library(terrax_base STATIC a.cpp)\ntarget_link_libraries(terrax_base PUBLIC terrax_platform)\n' \
    >"$tree/base/CMakeLists.txt"
  printf 'add_library(terrax_content_cache STATIC a.cpp)\n' >"$tree/content/CMakeLists.txt"
  printf '# links terrax_app_host in a comment only\nadd_library(terrax_app_host STATIC a.cpp)\n' \
    >"$tree/app/CMakeLists.txt"
  printf 'add_library(terrax_fakeserver STATIC a.cpp)\n' >"$tree/tools/CMakeLists.txt"
  printf '%s\n' "$line" >>"$tree/$file"
  local out rc
  out=$("$check" "$tree" 2>&1)
  rc=$?
  if [ "$rc" -ne "$expect" ]; then
    echo "FAILED: $what: exit code $rc, expected $expect"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  elif [ "$expect" -eq 1 ] && ! grep -q "${file%%/CMakeLists.txt}" <<<"$out"; then
    echo "FAILED: $what: the report does not name $file"
    echo "$out" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $what"
  fi
}
count=0

tree_case 0 "nothing but allowed uses" base/plain.cpp '#include "platform/paths.h"'
tree_case 0 "a library includes the layer below" graphics/plain.cpp '#include "base/FileIO.h"'
tree_case 0 "globe, content and interaction use each other" globe/plain.cpp '#include "content/FileCache.h"'
tree_case 0 "a program includes a library" app/plain.cpp '#include "graphics/Host.h"'
tree_case 0 "a file of the same folder" graphics/plain.cpp '#include "Renderer.h"'
tree_case 0 "tests use anything" tests/graphics/plain.cpp '#include "app/MainWindow.h"'
tree_case 0 "SDL in platform" platform/plain.cpp '#include <SDL.h>'
tree_case 0 "curl in the tests of webclient" tests/webclient/plain.cpp '#include <curl/curl.h>'
tree_case 0 "a commented-out include" graphics/plain.cpp '// #include "app/MainWindow.h"'
tree_case 0 "a link to a lower layer" content/CMakeLists.txt 'target_link_libraries(terrax_content_cache PUBLIC terrax_base)'

tree_case 1 "a library includes the program" graphics/plain.cpp '#include "app/MainWindow.h"'
tree_case 1 "base includes a library" base/plain.cpp '  #  include "graphics/Renderer.h"'
tree_case 1 "platform includes base" platform/plain.cpp '#include "base/Debug.h"'
tree_case 1 "two libraries of one layer" graphics/plain.cpp '#include "webclient/Webbrill.h"'
tree_case 1 "two programs" app/plain.cpp '#include "bridge/Bridge.h"'
tree_case 1 "a program includes a test tool" app/plain.cpp '#include "tools/fakeserver/FakeContentServer.h"'
tree_case 1 "an include that climbs out of its folder" graphics/plain.cpp '#include "../app/MainWindow.h"'
tree_case 1 "SDL in base" base/plain.cpp '#include <SDL.h>'
tree_case 1 "EGL in a library" graphics/plain.cpp '#include <EGL/egl.h>'
tree_case 1 "GTK in a program" app/plain.cpp '#include <gtk/gtk.h>'
tree_case 1 "EGL in the tests of another folder" tests/graphics/plain.cpp '#include <EGL/egl.h>'
tree_case 1 "curl in content" content/plain.cpp '#include "curl/curl.h"'
tree_case 1 "a library links the program" graphics/CMakeLists.txt \
  "$(printf 'add_library(terrax_graphics STATIC a.cpp)\ntarget_link_libraries(terrax_graphics PUBLIC\n  terrax_base\n  terrax_app_host)')"
tree_case 1 "base links a target of the layer above" base/CMakeLists.txt \
  'target_link_libraries(terrax_base PRIVATE terrax_content_cache)'

echo "$count fixture trees, $failures failed"
[ "$failures" -eq 0 ]
