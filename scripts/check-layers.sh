#!/usr/bin/env bash
# check-layers.sh [ROOT]: every #include "folder/..." of the sources under
# ROOT (default: this checkout) names the file's own folder or one below it.
# Prints each include that reaches up or sideways as file:line and exits 1.
#
# The folders from the bottom up and what each may include besides itself
# (README, "Folders", shows the same table):
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

declare -A below=(
  [platform]=""
  [common]="platform"
  [sim]="common platform"
  [link]="common platform"
  [archive]="common platform"
  [controls]="common platform"
  [params]="controls link common platform"
  [monitor]="controls link common platform"
  [archive_windows]="archive controls common platform"
  [zt640]="params monitor link controls common platform"
  [viewer]="archive_windows archive controls common platform"
  [bview]="viewer archive_windows archive controls common platform"
  [uploader]="controls common platform"
)
# Tests of a folder may include what the folder may, the test helpers of
# those folders (tests/<folder>/), tests/support, and these rigs: the
# simulated recorder everywhere, and ZT640's data logger in the viewers'
# tests, which read the logs it writes.
test_rigs_all="sim"
declare -A test_rigs=([viewer]="link" [bview]="link")
support="platform common controls"

allowed() { # allowed WHERE TARGET: WHERE is "folder", "tests/folder" or "tests/support"
  local where=$1 target=$2 f
  case $where in
    tests/support)
      [[ $target == tests/support || " $support " == *" $target "* ]]
      return ;;
    tests/bench)
      return 0 ;; # the benchmarks measure the programs whole
    tests/*)
      f=${where#tests/}
      [[ $target == tests/support || $target == "$where" ]] && return 0
      local mine="$f ${below[$f]} $test_rigs_all ${test_rigs[$f]:-}" g
      for g in $mine; do
        [[ $target == "$g" || $target == "tests/$g" ]] && return 0
      done
      return 1 ;;
    *)
      [[ $target == "$where" || " ${below[$where]} " == *" $target "* ]] ;;
  esac
}

is_folder() { [[ -n ${below[$1]+x} ]]; }

bad=0
# A folder of sources that the table does not place is a fault of its own.
for d in "$root"/*/; do
  d=$(basename "$d")
  [[ $d == tests || $d == scripts || -n ${below[$d]+x} ]] && continue
  [[ -f $root/$d/CMakeLists.txt ]] || continue
  echo "$d/: a folder of sources missing from the table of scripts/check-layers.sh"
  bad=1
done

check_dir() { # check_dir DIR WHERE
  local dir=$1 where=$2 file line text target
  [[ -d $root/$dir ]] || return 0
  while IFS=: read -r file line text; do
    target=${text#*\"}
    target=${target%%/*}
    if [[ $target == tests ]]; then
      target=${text#*\"}
      target=$(cut -d/ -f1-2 <<<"$target")
    elif ! is_folder "$target"; then
      continue # a header beside the file, or not one of ours
    fi
    if ! allowed "$where" "$target"; then
      echo "${file#"$root"/}:$line: $where may not include $target: $text"
      bad=1
    fi
  done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' \
             --include='*.cpp' --include='*.h' -r "$root/$dir" || true)
}

for f in "${!below[@]}"; do
  check_dir "$f" "$f"
  check_dir "tests/$f" "tests/$f"
done
check_dir tests/support tests/support
check_dir tests/bench tests/bench
exit $bad
