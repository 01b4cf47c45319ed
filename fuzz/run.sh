#!/bin/bash
# Fuzzes the two readers that need no Windows header, natively: command texts
# (src/commands/commandtext.cpp) and the stand-in shell's settings-file text
# (shell/rcfile.cpp with its value forms, shell/rcvalue.cpp). Each target is built with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer; the saved crash inputs
# (fuzz/regressions/TARGET/) and the seeds (fuzz/corpus/TARGET/) are replayed
# first, then the target is fuzzed for a bounded time.
#
#   fuzz/run.sh [--ci] [commandtext|rcfile]...    (default: both targets)
#
# FUZZ_SECONDS is the fuzzing time per target: 60 with --ci, else 600.
# Exits non-zero on any crash and prints the crashing input's path and the
# command that replays it. Inputs that libFuzzer finds are kept in the build
# tree (build/fuzz/corpus/TARGET/, which later runs start from), never among
# the seeds.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${JOTLET_BUILD_DIR:-$root/build}/fuzz

ci=false
targets=()
for arg in "$@"; do
  case $arg in
    --ci) ci=true ;;
    commandtext | rcfile) targets+=("$arg") ;;
    *)
      echo "usage: fuzz/run.sh [--ci] [commandtext|rcfile]..." >&2
      exit 2
      ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(commandtext rcfile)
if $ci; then
  seconds=${FUZZ_SECONDS:-60}
else
  seconds=${FUZZ_SECONDS:-600}
fi

# Longest inputs tried: a command text with a face name well past its
# 255-byte field; a settings file of all keys with some long lines.
declare -A max_len=([commandtext]=512 [rcfile]=4096)

# clang alone does not bring libFuzzer and the sanitizer runtimes: Debian
# only recommends libclang-rt-dev.
install_missing() {
  local missing=() package status
  for package in clang libclang-rt-dev; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "fuzz: installing ${missing[*]}"
  local as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends "${missing[@]}"
}

flags=(-std=c++17 -g -O1 "-fsanitize=fuzzer,address,undefined" -fno-sanitize-recover=all
  -Wall -Wextra -I "$root/fuzz")

build() {
  local target=$1
  case $target in
    commandtext)
      clang++ "${flags[@]}" -I "$root/src" \
        "$root/fuzz/commandtext_fuzz.cpp" "$root/src/commands/commandtext.cpp" \
        -o "$work/bin/commandtext_fuzz"
      ;;
    rcfile)
      clang++ "${flags[@]}" -I "$root" \
        "$root/fuzz/rcfile_fuzz.cpp" "$root/shell/rcfile.cpp" "$root/shell/rcvalue.cpp" -o "$work/bin/rcfile_fuzz"
      ;;
  esac
}

report_crash() {
  local target=$1 log=$2 input=$3
  echo "fuzz: $target FAILED; the last lines of $log:"
  tail -n 60 "$log"
  if [ -n "$input" ]; then
    echo "fuzz: $target crashed on: $input"
    echo "fuzz: replay it with: $work/bin/${target}_fuzz $input"
    case $input in
      "$root"/fuzz/*) ;;
      *) echo "fuzz: once fixed, keep it: cp $input $root/fuzz/regressions/$target/" ;;
    esac
  fi
}

# Every saved input once. A crash names the input it ran last.
replay() {
  local target=$1
  local log=$work/logs/$target-replay.log inputs=() file
  while IFS= read -r -d '' file; do
    inputs+=("$file")
  done < <(find "$root/fuzz/regressions/$target" "$root/fuzz/corpus/$target" \
    -type f ! -name '.*' -print0 2>/dev/null | sort -z)
  if [ ${#inputs[@]} -eq 0 ]; then
    echo "fuzz: $target: no saved inputs to replay"
    return 0
  fi
  local status=0
  "$work/bin/${target}_fuzz" -timeout=10 "${inputs[@]}" >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    report_crash "$target" "$log" "$(sed -n 's/^Running: //p' "$log" | tail -n 1)"
    return 1
  fi
  echo "fuzz: $target: replayed ${#inputs[@]} saved inputs"
}

fuzz() {
  local target=$1
  local log=$work/logs/$target.log crashes=$work/crashes/$target
  rm -rf "$crashes"
  mkdir -p "$crashes" "$work/corpus/$target"
  local status=0
  # libFuzzer stops itself after max_total_time; the outer limit only guards
  # against a run that cannot stop.
  timeout --kill-after=30 $((seconds + 300)) \
    "$work/bin/${target}_fuzz" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -dict="$root/fuzz/$target.dict" -artifact_prefix="$crashes/" \
    "$work/corpus/$target" "$root/fuzz/corpus/$target" "$root/fuzz/regressions/$target" \
    >"$log" 2>&1 </dev/null || status=$?
  if [ $status -ne 0 ]; then
    report_crash "$target" "$log" "$(find "$crashes" -type f | head -n 1)"
    return 1
  fi
  local done_line coverage
  done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -n 1 || true)
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1 || true)
  echo "fuzz: $target: ${done_line:-done}; $coverage; no crash"
}

install_missing
mkdir -p "$work/bin" "$work/logs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for target in "${targets[@]}"; do
  build "$target"
  if ! replay "$target"; then
    failed+=("$target")
    continue
  fi
  echo "fuzz: $target: fuzzing for $seconds s"
  fuzz "$target" || failed+=("$target")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: FAILED: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${targets[*]}: no crash"
