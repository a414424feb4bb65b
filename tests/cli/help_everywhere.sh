#!/usr/bin/env bash
# Every command of vx800 and vx800sim answers --help (or -h, also after other
# arguments) with its help on standard output and exit status 0, and writes
# nothing: each run starts in an empty folder that must stay empty.
# usage: help_everywhere.sh VX800 VX800SIM
set -euo pipefail
vx800=$(realpath "$1") sim=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The commands a tool's own help names: "usage: TOOL CMD" / "       TOOL CMD"
# lines and the entries of a "commands:" block.
commands_of() {
    local tool=$1 name
    name=$(basename "$tool")
    { "$tool" --help | grep -oE "^ *(usage: )?$name [a-z][a-z0-9-]+" | awk '{print $NF}' || true
      "$tool" --help | sed -n '/^commands:/,/^[a-z]*:$/p' | grep -oE '^  [a-z][a-z0-9-]+' |
          awk '{print $1}' || true
    } | sort -u
}

probe() {
    local tool=$1; shift
    local dir="$work/run" rc=0
    rm -rf "$dir" && mkdir "$dir"
    (cd "$dir" && timeout 10 "$tool" "$@" >"$work/out" 2>"$work/err") || rc=$?
    local what="$(basename "$tool") $*"
    [ "$rc" -eq 0 ] || fail "'$what' exits $rc: $(head -c 200 "$work/err")"
    [ -s "$work/out" ] || fail "'$what' prints no help on standard output"
    grep -q 'usage' "$work/out" || fail "'$what' prints no usage line"
    [ -z "$(ls -A "$dir")" ] || fail "'$what' wrote $(ls -A "$dir" | tr '\n' ' ')"
}

check_tool() {
    local tool=$1; shift
    local found
    found=$(commands_of "$tool" | tr '\n' ' ')
    # The help must keep naming every command, or the probes below miss some.
    for expected in "$@"; do
        grep -qw -- "$expected" <<<"$found" || fail "$(basename "$tool") --help does not name '$expected'"
    done
    probe "$tool" --help
    for command in $found; do
        probe "$tool" "$command" --help
        probe "$tool" "$command" -h
        probe "$tool" "$command" some-file --series 2 --help
    done
}

check_tool "$vx800" info list export export-table calc download import despike casts bin layers tables plot print split \
    tide surfer settings probe stations cal svp lybin sonar-format gps netcdf odv sms-pdu alert \
    coef series-edit rinko regdb answer callrun lx560 burst
check_tool "$sim" make-sample instrument station gsm modem gps
# Subcommands whose help the loop above does not reach.
for sub in "alert test" "alert check" "stations run"; do
    # shellcheck disable=SC2086
    probe "$vx800" $sub --help
done

[ "$failures" -eq 0 ] || exit 1
echo "help everywhere: all good"
