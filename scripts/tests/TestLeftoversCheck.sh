#!/usr/bin/env bash
# Runs scripts/test's check of what a test run leaves (scripts/test-leftovers.bash) on a hand-made
# build folder: programs of another build that run the whole time and make their folders in /tmp
# during the run are not the run's; what the run's own tests leave in /tmp or in the run's folder is.
# A folder of the test's own stands for /tmp, which the machine's other runs change meanwhile.
#   bash TestLeftoversCheck.sh <source>/scripts
set -euo pipefail
scripts=$(cd "$1" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/leftovers-check.XXXXXX")
shared=$work/tmp
mkdir "$shared"
export VELQUOR_LEFTOVERS_SHARED_TMP=$shared
others=()
cleanup() {
  local pid entry
  for pid in "${others[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf -- "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "TestLeftoversCheck: $*" >&2
  failures=$((failures + 1))
}

# The build folder as the check reads it: its short folder and one test program.
build=$work/build
mkdir -p "$build/Sources/Fake"
echo "VELQUOR_TEST_SHORT_ROOT:INTERNAL=$shared/velquor-test-check" >"$build/CMakeCache.txt"
: >"$build/Sources/Fake/FakeLeft_tests.env"

# Another build's Velquor and Tonemill, copies of the shell under those names, with the shared folder
# as their temporary folder, as /tmp is on a desktop: each makes its folder once the run has begun
# and runs on.
mkdir "$work/other-build"
for program in Velquor Tonemill; do
  cp "$(command -v bash)" "$work/other-build/$program"
  env -u VELQUOR_TEST_RUN TMPDIR="$shared" "$work/other-build/$program" -c '
    while [[ ! -e "$1/go" ]]; do sleep 0.05; done
    folder=$(mktemp -d "$TMPDIR/$2-XXXXXX")
    echo "$folder" >"$1/made-$2.part" && mv "$1/made-$2.part" "$1/made-$2"
    trap "exit 0" TERM
    while :; do sleep 0.1; done' "$program" "$work" "$program" &
  others+=("$!")
done

# One check around a run whose tests do what $1 says; its output in $work/check-<case>.
check() {
  local name=$1 tests=$2
  (
    # The shared folder is the run's outer TMPDIR too, so no other test's folder is looked at.
    export TMPDIR=$shared
    # shellcheck source=../test-leftovers.bash
    source "$scripts/test-leftovers.bash"
    leftovers_begin "$build"
    touch "$work/go"
    for program in Velquor Tonemill; do
      while [[ ! -e "$work/made-$program" ]]; do sleep 0.05; done
    done
    env TMPDIR="$run_tmp" VELQUOR_TEST_RUN="$run_mark" VELQUOR_TEST_X_SERVERS="$run_x_servers" WORK="$work" \
      bash -c "$tests"
    leftovers_check
  ) >"$work/check-$name" 2>&1
}

# Tests that leave nothing: the other build's folders are not counted.
rc=0
check clean ':' || rc=$?
[[ $rc -eq 0 ]] || fail "[clean] failed ($rc): $(cat "$work/check-clean")"
grep -q 'left behind' "$work/check-clean" && fail "[clean] counted: $(cat "$work/check-clean")"
for program in Velquor Tonemill; do
  grep -qF "not counted, made through a TMPDIR that no process of the run has: $(cat "$work/made-$program")" "$work/check-clean" \
    || fail "[clean] the $program folder is not named as made outside the run: $(cat "$work/check-clean")"
  [[ -d "$(cat "$work/made-$program")" ]] || fail "[clean] the other build's $program folder was touched"
done

# The README's scripts/run beside the run, with no display and no runtime folder: its script (bash)
# makes the program's runtime folder and xvfb-run its own in /tmp during the run. Neither is the run's.
start_script='env -u VELQUOR_TEST_RUN TMPDIR="$WORK/tmp" bash -c '\''
  mktemp -d "$TMPDIR/velquor-runtime.XXXXXX" >"$1/start-runtime"
  mktemp -d "$TMPDIR/xvfb-run.XXXXXX" >"$1/start-xvfb"'\'' start "$WORK"'
rc=0
check start-script "$start_script" || rc=$?
[[ $rc -eq 0 ]] || fail "[start-script] failed ($rc): $(cat "$work/check-start-script")"
grep -q 'left behind' "$work/check-start-script" && fail "[start-script] counted: $(cat "$work/check-start-script")"
for made in start-runtime start-xvfb; do
  grep -qF "not counted, made through a TMPDIR that no process of the run has: $(cat "$work/$made")" "$work/check-start-script" \
    || fail "[start-script] $(cat "$work/$made") is not named: $(cat "$work/check-start-script")"
  [[ -d "$(cat "$work/$made")" ]] || fail "[start-script] $(cat "$work/$made") was touched"
  rm -rf -- "$(cat "$work/$made")"
done

# A test that leaves a folder in /tmp and one in its temporary folder, while the others run on.
rc=0
check leaves 'folder=$(mktemp -d "$WORK/tmp/FakeLeft_tests-XXXXXX"); echo "$folder" >"$WORK/made-run"; mkdir "$TMPDIR/Velquor-left"' || rc=$?
[[ $rc -eq 1 ]] || fail "[leaves] exit $rc, not 1"
grep -qF "left behind by the tests: $(cat "$work/made-run")" "$work/check-leaves" \
  || fail "[leaves] the folder in /tmp is not named: $(cat "$work/check-leaves")"
grep -qF "left behind by the tests in the run's temporary folder: " "$work/check-leaves" \
  || fail "[leaves] the folder in the run's temporary folder is not named: $(cat "$work/check-leaves")"
grep -q "left behind by the tests: $shared/\(Velquor\|Tonemill\)-" "$work/check-leaves" \
  && fail "[leaves] the other build's folders are counted: $(cat "$work/check-leaves")"
rm -rf -- "$(cat "$work/made-run")"

# A Qt program of this user outside the run, started without XDG_RUNTIME_DIR, makes its fallback
# runtime folder and a temporary file in /tmp and has ended by the check: neither is the run's. The
# same folder left in the run's own temporary folder is.
qt_outside='env -u VELQUOR_TEST_RUN TMPDIR="$WORK/tmp" bash -c '\''
  mkdir -m 0700 "$TMPDIR/runtime-$(id -un)" && mktemp "$TMPDIR/qt_temp.XXXXXX" >/dev/null'\'
rc=0
check qt-outside "$qt_outside" || rc=$?
[[ $rc -eq 0 ]] || fail "[qt-outside] failed ($rc): $(cat "$work/check-qt-outside")"
[[ -d "$shared/runtime-$(id -un)" ]] || fail "[qt-outside] the stand-in made no runtime folder"
grep -q 'left behind' "$work/check-qt-outside" && fail "[qt-outside] counted: $(cat "$work/check-qt-outside")"
rm -rf -- "$shared/runtime-$(id -un)" "$shared"/qt_temp.*
rc=0
check qt-in-run "$qt_outside"'; mkdir "$TMPDIR/runtime-$(id -un)"' || rc=$?
[[ $rc -eq 1 ]] || fail "[qt-in-run] exit $rc, not 1"
grep -q "left behind by the tests in the run's temporary folder: .*/runtime-$(id -un)\$" "$work/check-qt-in-run" \
  || fail "[qt-in-run] the folder in the run's temporary folder is not named: $(cat "$work/check-qt-in-run")"
grep -qF "left behind by the tests: $shared/" "$work/check-qt-in-run" \
  && fail "[qt-in-run] the outside program's files are counted: $(cat "$work/check-qt-in-run")"
rm -rf -- "$shared/runtime-$(id -un)" "$shared"/qt_temp.*

# Once no program of that name runs outside the run, a folder of its name that a test leaves is the run's.
for pid in "${others[@]}"; do
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
done
others=()

# With no program of those names left, a program of the project outside the run under another name
# (a probe of another build) makes its marked run folder in /tmp and runs on; another made one and was
# killed: neither folder is the run's, nor does a maker have to live for it. The same marked folder
# left in the run's own temporary folder is.
marked_outside='for kind in alive killed; do
    env -u VELQUOR_TEST_RUN TMPDIR="$WORK/tmp" bash -c '\''
      folder=$(mktemp -d "$TMPDIR/Tonemill-XXXXXX") && : >"$folder/.run" && echo "$folder" >"$1"
      [[ "$2" == alive ]] && exec sleep 30
      kill -KILL $$'\'' probe "$WORK/marked-$kind" "$kind" &
    echo "$!" >"$WORK/marked-$kind.pid"
    while [[ ! -s "$WORK/marked-$kind" ]]; do sleep 0.05; done
  done'
rc=0
check marked-outside "$marked_outside" || rc=$?
[[ $rc -eq 0 ]] || fail "[marked-outside] failed ($rc): $(cat "$work/check-marked-outside")"
for kind in alive killed; do
  grep -qF "not counted, made through a TMPDIR that no process of the run has: $(cat "$work/marked-$kind")" \
    "$work/check-marked-outside" || fail "[marked-outside] the $kind maker's folder is not named: $(cat "$work/check-marked-outside")"
  [[ -f "$(cat "$work/marked-$kind")/.run" ]] || fail "[marked-outside] the $kind maker's folder was touched"
  rm -rf -- "$(cat "$work/marked-$kind")"
done
kill -TERM "$(cat "$work/marked-alive.pid")" 2>/dev/null || true
grep -q 'left behind' "$work/check-marked-outside" && fail "[marked-outside] counted: $(cat "$work/check-marked-outside")"
rc=0
check marked-in-run 'folder=$(mktemp -d "$TMPDIR/Velquor-XXXXXX") && : >"$folder/.run"' || rc=$?
[[ $rc -eq 1 ]] || fail "[marked-in-run] exit $rc, not 1"
grep -q "left behind by the tests in the run's temporary folder: .*/Velquor-" "$work/check-marked-in-run" \
  || fail "[marked-in-run] the folder in the run's temporary folder is not named: $(cat "$work/check-marked-in-run")"

# A folder of a program's name that a test made in /tmp itself is not the run's either: no process of
# the run has /tmp as its TMPDIR. One named after a test program is.
rc=0
check after-others 'folder=$(mktemp -d "$WORK/tmp/Velquor-XXXXXX"); echo "$folder" >"$WORK/made-run"
  mktemp -d "$WORK/tmp/FakeLeft_tests.XXXXXX" >"$WORK/made-test"' || rc=$?
[[ $rc -eq 1 ]] || fail "[after-others] exit $rc, not 1"
grep -qF "left behind by the tests: $(cat "$work/made-test")" "$work/check-after-others" \
  || fail "[after-others] the test program's folder is not named: $(cat "$work/check-after-others")"
grep -qF "left behind by the tests: $(cat "$work/made-run")" "$work/check-after-others" \
  && fail "[after-others] the program's folder is counted: $(cat "$work/check-after-others")"
rm -rf -- "$(cat "$work/made-run")" "$(cat "$work/made-test")"

# X servers killed during the run, each leaving what a killed server leaves: one of the tests' X server
# class (a socket and no lock, noted by the class), one under xvfb-run (a lock and a socket, noted by
# the check's watch, which sees it run) are the run's; another program's is not, nor is one that runs.
# The other programs' servers leave real sockets, which no shell can open as a file.
mkdir "$shared/.X11-unix" "$work/bin"
cp "$(command -v bash)" "$work/bin/Xvfb"
{ echo "#!$(command -v python3)"; cat <<'SOCKET'; } >"$work/bin/socket"
import socket, sys
socket.socket(socket.AF_UNIX).bind(sys.argv[1])
SOCKET
chmod +x "$work/bin/socket"
x_servers='sleep 0 & gone=$!; wait "$gone"
  : >"$WORK/tmp/.X11-unix/X77" && : >"$VELQUOR_TEST_X_SERVERS/77.$gone"
  "$WORK/bin/Xvfb" -c '\''echo $$ >"$1/.X78-lock" && : >"$1/.X11-unix/X78"
    for i in $(seq 200); do [[ -e "$2/78.$$" ]] && exit 0; sleep 0.05; done; exit 1'\'' :78 "$WORK/tmp" "$VELQUOR_TEST_X_SERVERS"
  env -u VELQUOR_TEST_RUN "$WORK/bin/Xvfb" -c '\''echo $$ >"$1/.X79-lock" && "$2" "$1/.X11-unix/X79"'\'' :79 "$WORK/tmp" "$WORK/bin/socket"
  env -u VELQUOR_TEST_RUN "$WORK/bin/Xvfb" -c '\''echo $$ >"$1/.X80-lock" && "$2" "$1/.X11-unix/X80"
    exec sleep 30'\'' :80 "$WORK/tmp" "$WORK/bin/socket" &
  echo "$!" >"$WORK/x80.pid"
  while [[ ! -e "$WORK/tmp/.X11-unix/X80" ]]; do sleep 0.05; done'
rc=0
check x-servers "$x_servers" || rc=$?
[[ $rc -eq 1 ]] || fail "[x-servers] exit $rc, not 1: $(cat "$work/check-x-servers")"
for left in .X11-unix/X77 .X78-lock .X11-unix/X78; do
  grep -qxF "test: left behind by the tests: $shared/$left" "$work/check-x-servers" \
    || fail "[x-servers] the run's $left is not counted: $(cat "$work/check-x-servers")"
done
for left in .X79-lock .X11-unix/X79 .X11-unix/X80; do
  grep -qxF "test: not counted, the X server of a program outside the run: $shared/$left" "$work/check-x-servers" \
    || fail "[x-servers] $left is not named as another program's: $(cat "$work/check-x-servers")"
done
grep -q '\.X80-lock' "$work/check-x-servers" && fail "[x-servers] a running server's lock is named: $(cat "$work/check-x-servers")"
[[ -S "$shared/.X11-unix/X79" && -S "$shared/.X11-unix/X80" ]] || fail "[x-servers] the other programs left no sockets"
grep -v '^test: ' "$work/check-x-servers" && fail "[x-servers] the check printed more than its own sentences: $(cat "$work/check-x-servers")"
kill -TERM "$(cat "$work/x80.pid")" 2>/dev/null || true
rm -f -- "$shared"/.X7[7-9]-lock "$shared"/.X80-lock "$shared"/.X11-unix/X*

# A process of the run started without a TMPDIR of its own, or with the shared folder as its own, is
# named: what it makes there cannot be told apart.
no_tmpdir='for kind in none shared; do
    record=$TMPDIR/no-tmpdir
    if [[ $kind == none ]]; then set -- env -u TMPDIR; else set -- env TMPDIR="$WORK/tmp"; fi
    "$@" bash -c '\''for i in $(seq 200); do grep -qw "^$$" "$1" && exit 0; sleep 0.05; done; exit 1'\'' "$kind" "$record"
  done'
rc=0
check no-tmpdir "$no_tmpdir" || rc=$?
[[ $rc -eq 0 ]] || fail "[no-tmpdir] failed ($rc): $(cat "$work/check-no-tmpdir")"
[[ $(grep -c "a process of the run had no TMPDIR of its own, so what it made in $shared is not told apart: [0-9]* bash -c" \
  "$work/check-no-tmpdir") -eq 2 ]] || fail "[no-tmpdir] the two processes are not named: $(cat "$work/check-no-tmpdir")"
grep -q 'no TMPDIR' "$work/check-clean" && fail "[clean] a process with its own TMPDIR is named: $(cat "$work/check-clean")"

[[ $failures -eq 0 ]] || exit 1
echo "TestLeftoversCheck: all cases passed"
