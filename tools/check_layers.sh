#!/usr/bin/env bash
# Keeps the layers of the source tree one-way. A folder may include ("x/...") and link (CMake
# target_link_libraries of a target defined in folder x) only folders below it:
#
#   platform < base < graphics, webclient, uiresources < globe, content, interaction
#            < app, bridge, settingstool, whiteboard < tools, tests, bench
#
# Folders of one layer stay apart, except globe, content and interaction, which may use each other.
# tools/, tests/ and bench/ may use anything. SDL, EGL, GTK and curl headers are included only in
# platform/ and webclient/ (and in their tests and benchmarks).
#
# Usage: tools/check_layers.sh [source tree]; prints every violation and exits 1 when there is one.
set -euo pipefail

root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
root=$(cd "$root" && pwd)

declare -A layer=(
  [platform]=0 [base]=1 [graphics]=2 [webclient]=2 [uiresources]=2
  [globe]=3 [content]=3 [interaction]=3
  [app]=4 [bridge]=4 [settingstool]=4 [whiteboard]=4
  [tools]=5 [tests]=5 [bench]=5
)
shared_layer=3     # the one layer whose folders may use each other
anything_layer=5   # folders that may use every other

violations=0
report() {
  echo "$1" >&2
  violations=$((violations + 1))
}

# True when folder $1 may use folder $2.
may_use() {
  local from=$1 to=$2
  [ "$from" = "$to" ] && return 0
  local lf=${layer[$from]} lt=${layer[$to]}
  [ "$lf" -ge "$anything_layer" ] && return 0
  [ "$lt" -lt "$lf" ] && return 0
  [ "$lt" -eq "$lf" ] && [ "$lf" -eq "$shared_layer" ] && return 0
  return 1
}

# The top folder of a path relative to the tree (empty outside it).
top_of() {
  local rel=${1#"$root"/}
  [ "$rel" = "$1" ] && return 0
  echo "${rel%%/*}"
}

folders=()
for f in "${!layer[@]}"; do [ -d "$root/$f" ] && folders+=("$f"); done
[ ${#folders[@]} -gt 0 ] || { echo "check_layers: no layered folder in $root" >&2; exit 1; }

# ---- includes
for from in "${folders[@]}"; do
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    rel=${file#"$root"/}
    if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]((SDL[^/\>\"]*\.h|SDL2/|EGL/|gtk/|gdk/|curl/)[^\>\"]*)[\>\"] ]]; then
      header=${BASH_REMATCH[1]}
      owner=$from
      if [ "${layer[$from]}" -ge "$anything_layer" ]; then
        owner=${rel#*/}
        owner=${owner%%/*}
      fi
      case $owner in
        platform | webclient) ;;
        *) report "$rel:$line: includes <$header> (SDL, EGL, GTK and curl belong to platform/ and webclient/)" ;;
      esac
    elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      target=${BASH_REMATCH[1]}
      if [[ $target == ../* ]]; then
        to=$(top_of "$(realpath -m "$(dirname "$file")/$target")")
      else
        to=${target%%/*}
        [ "$to" = "$target" ] && continue  # a file of the same folder
      fi
      [ -n "$to" ] && [ -n "${layer[$to]+set}" ] || continue
      may_use "$from" "$to" || report "$rel:$line: $from includes $target ($to is not below $from)"
    fi
  done < <(grep -rnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' --include='*.cpp' \
             --include='*.inc' --exclude-dir='build*' '^[[:space:]]*#[[:space:]]*include' "$root/$from" || true)
done

# ---- links
cmake_text() { sed 's/#.*//' "$1" | tr '\n\t' '  '; }

declare -A defined_in=()
for from in "${folders[@]}"; do
  while IFS= read -r -d '' list; do
    while read -r name; do
      [ -n "$name" ] && defined_in[$name]=$from
    done < <(cmake_text "$list" | grep -oE '(add_library|add_executable|terrax_shared_library)[[:space:]]*\([[:space:]]*[A-Za-z0-9_.+-]+' |
             sed -E 's/.*\([[:space:]]*//')
  done < <(find "$root/$from" -name CMakeLists.txt -not -path '*/build*/*' -print0)
done

for from in "${folders[@]}"; do
  [ "${layer[$from]}" -ge "$anything_layer" ] && continue
  while IFS= read -r -d '' list; do
    rel=${list#"$root"/}
    while read -r call; do
      args=${call#*(}
      args=${args%)}
      read -r -a words <<<"$args"
      for word in "${words[@]:1}"; do
        case $word in PUBLIC | PRIVATE | INTERFACE | *'$'* | *::*) continue ;; esac
        to=${defined_in[$word]:-}
        [ -n "$to" ] || continue
        may_use "$from" "$to" || report "$rel: ${words[0]} links $word, defined in $to/ ($to is not below $from)"
      done
    done < <(cmake_text "$list" | grep -oE 'target_link_libraries[[:space:]]*\([^)]*\)' || true)
  done < <(find "$root/$from" -name CMakeLists.txt -not -path '*/build*/*' -print0)
done

if [ "$violations" -gt 0 ]; then
  echo "check_layers: $violations violation(s) of the layer order" >&2
  exit 1
fi
echo "check_layers: the layers run one way"
