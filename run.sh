#!/usr/bin/env bash
# Installs what is missing, builds everything, makes the demo world when needed, starts the demo
# content server on a free loopback port, points the user's server settings at it (unless the user
# has settings of their own) and starts the globe program; the server ends with the globe.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTERRAX_TESTS=OFF
cmake --build build -j "$(nproc)"

# The demo world, made once into the cache and reused while its sources are unchanged.
cache=${XDG_CACHE_HOME:-}
[[ "$cache" = /* ]] || cache=$HOME/.cache
world=${TERRAX_WORLD:-$cache/terrax/world}
if ! build/tools/terraxworld --out "$world" --check; then
  echo "Making the demo world in $world (once; this takes a minute)..."
  mkdir -p "$(dirname "$world")"
  build/tools/terraxworld --out "$world"
fi

program=build/program
if [ ! -x "$program/TerraxMinoka" ]; then
  echo "Build finished. The globe program TerraxMinoka is not built yet; the libraries are in build/program."
  echo "The demo world is in $world; build/tools/fakecontentserver --world \"$world\" serves it."
  exit 0
fi
# The place names of the world (countries, oceans): the file the default EDITLIST setting names.
cp "$world/labels/Ortsnamen.lbl" "$program/Ortsnamen.lbl"

# The demo content server on a free loopback port; it also ends by itself when this script is gone.
runtime=$(mktemp -d)
build/tools/fakecontentserver --world "$world" --port 0 --port-file "$runtime/port" --parent $$ \
  --seconds 31536000 >"$runtime/server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
  [ -s "$runtime/port" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$runtime/server.log" >&2
    exit 1
  fi
  sleep 0.1
done
[ -s "$runtime/port" ] || { echo "The demo server did not start." >&2; exit 1; }
port=$(cat "$runtime/port")

# The user's settings folder, as the globe forms it (memory-stick mode: beside the program).
data=${XDG_DATA_HOME:-}
[[ "$data" = /* ]] || data=$HOME/.local/share
if [ -f "$program/Settings/MemoryStick.txt" ]; then
  settings=$program/AppData/Settings
else
  settings="$data/Velmora Minoka-Terrax/Settings"
fi
state=${XDG_STATE_HOME:-}
[[ "$state" = /* ]] || state=$HOME/.local/state
tools/demo_server_settings.sh "$settings" "$state/terrax/demo-server.txt" "127.0.0.1:$port"

# The loopback server is reached directly, whatever proxy the environment names.
export no_proxy="127.0.0.1,localhost${no_proxy:+,$no_proxy}"
export NO_PROXY="$no_proxy"
set +e
(cd "$program" && ./TerraxMinoka "$@")
status=$?
set -e
exit "$status"
