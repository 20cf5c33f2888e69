#!/usr/bin/env bash
# Points the user's server settings at the demo content server, unless the user has settings of
# their own.
#
#   demo_server_settings.sh SETTINGS_FOLDER RECORD_FILE HOST:PORT
#
# The user's "server.txt" in SETTINGS_FOLDER (any spelling of the name) is the user's own unless it
# is byte for byte what this script wrote last time, which RECORD_FILE keeps. A missing file, or one
# of ours, is written anew for HOST:PORT (mode 0600, the folder 0700 when it is made here); a file
# of the user's own is never touched.
set -euo pipefail
settings=$1 record=$2 server=$3

existing=""
if [ -d "$settings" ]; then
  existing=$(find "$settings" -maxdepth 1 -type f -iname server.txt -print -quit)
fi
if [ -n "$existing" ] && ! { [ -f "$record" ] && cmp -s "$existing" "$record"; }; then
  echo "Your own server settings in $existing are kept: the globe uses them, not the demo server."
  echo "To use the demo server, rename or delete that file and start ./run.sh again."
  exit 0
fi

if [ ! -d "$settings" ]; then
  mkdir -p "$(dirname "$settings")"
  mkdir -m 0700 "$settings"
fi
target=${existing:-$settings/server.txt}
(
  umask 077
  printf 'SERVER\t%s\r\nPROXYMODE\t0\r\nPROXYADR\t\r\nPROXYPORT\t0\r\nPROXYNAME\t\r\nPROXYPASS\t\r\n' "$server" >"$target.new"
  chmod 0600 "$target.new"
  mv -f "$target.new" "$target"
  mkdir -p "$(dirname "$record")"
  cp "$target" "$record.new"
  mv -f "$record.new" "$record"
)
echo "The globe reaches the demo server $server through $target."
echo "To go back, delete that file (the globe then starts from its default server settings), or set a"
echo "server of your own with Konfigo; ./run.sh never changes settings that are not its own."
