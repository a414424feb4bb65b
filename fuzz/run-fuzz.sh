#!/usr/bin/env bash
# run-fuzz.sh SEEDS FUZZER CORPUS SECONDS [OPTION...]
# SEEDS is a program that writes seeds into a folder, or "cp -r DIR/. ..."
# (a command whose last argument, the destination, is appended here).
set -euo pipefail
seeds=$1 fuzzer=$2 corpus=$3 seconds=$4
shift 4
mkdir -p "$corpus"
if [[ $seeds == "cp "* ]]; then
  eval "$seeds \"\$corpus\""
else
  "$seeds" "$corpus"
fi
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus"
