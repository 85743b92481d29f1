#!/usr/bin/env bash
# Runs scripts/start-program on a stand-in program that reports its runtime folder: a session
# without one gets a private folder for the run, removed when the program ends by itself or by a
# signal that ends the script; a session's own folder is used as it is and kept.
#   bash StartProgramCheck.sh <source>/scripts
set -euo pipefail
scripts=$(cd "$1" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/start-program-check.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
failures=0
fail() {
  echo "StartProgramCheck: $*" >&2
  failures=$((failures + 1))
}

# The stand-in writes what it was given into $REPORT, then ends with the code in $END_WITH, or,
# when it is "wait", stays until SIGTERM comes (and says so); its quit takes a moment and writes into
# the runtime folder, as the program's daemon does, then ends with $QUIT_WITH (0 when unset).
program=$work/stand-in
cat >"$program" <<'EOF'
#!/usr/bin/env bash
report() { echo "$1" >>"$REPORT"; }
report "pid=$$"
report "runtime=${XDG_RUNTIME_DIR:-}"
report "mode=$(stat -c %a "${XDG_RUNTIME_DIR:-/nonexistent}" 2>/dev/null)"
report "owner=$(stat -c %u "${XDG_RUNTIME_DIR:-/nonexistent}" 2>/dev/null)"
report "simulation=${VELQUOR_SIMULATION:-}"
report "daemonEnds=${VELQUOR_DAEMON_ENDS_WITH_PROGRAM:-}"
report "arguments=$*"
report "session=$(ps -o sid= -p $$ | tr -d ' ')"
if [[ "$END_WITH" == wait ]]; then
  trap 'report term; sleep 0.2; : >"$XDG_RUNTIME_DIR/written-while-quitting"; report quit; exit "${QUIT_WITH:-0}"' TERM
  report ready
  while :; do sleep 0.1; done
fi
exit "$END_WITH"
EOF
chmod 0755 "$program"

value() { sed -n "s/^$2=//p" "$1" | head -n 1; }

# A start with a display, so that no X server is needed; the runtime folder as the case says.
start() {
  local runtime=$1 report=$2
  shift 2
  if [[ "$runtime" == unset ]]; then
    env -u XDG_RUNTIME_DIR DISPLAY=:check TMPDIR="$work" REPORT="$report" "$@"
  else
    env XDG_RUNTIME_DIR="$runtime" DISPLAY=:check TMPDIR="$work" REPORT="$report" "$@"
  fi
}

# Without a runtime folder (unset, empty, relative, missing), with the program's exit code passed on.
for runtime in unset "" "relative/run" "$work/missing"; do
  report=$work/report-$RANDOM
  rc=0
  start "$runtime" "$report" END_WITH=3 bash "$scripts/start-program" "$program" one "two words" 2>"$work/stderr" || rc=$?
  made=$(value "$report" runtime)
  [[ $rc -eq 3 ]] || fail "[$runtime] exit code $rc, not the program's 3"
  [[ "$made" == "$work"/velquor-runtime.* ]] || fail "[$runtime] runtime folder '$made' is not a private one in TMPDIR"
  [[ "$(value "$report" mode)" == 700 ]] || fail "[$runtime] runtime folder mode $(value "$report" mode), not 700"
  [[ "$(value "$report" owner)" == "$(id -u)" ]] || fail "[$runtime] runtime folder not this user's"
  [[ "$(value "$report" daemonEnds)" == 1 ]] || fail "[$runtime] the daemon would outlive the runtime folder"
  [[ "$(value "$report" arguments)" == "one two words" ]] || fail "[$runtime] arguments: $(value "$report" arguments)"
  [[ ! -e "$made" ]] || fail "[$runtime] runtime folder $made left behind"
  grep -q "the program's own for this run is $made" "$work/stderr" || fail "[$runtime] no line names the folder"
done

# A session's runtime folder is the program's as it is, and stays.
session=$work/session-run
mkdir -m 0700 "$session"
report=$work/report-session
start "$session" "$report" END_WITH=0 bash "$scripts/start-program" "$program" || fail "[session] failed"
[[ "$(value "$report" runtime)" == "$session" ]] || fail "[session] runtime $(value "$report" runtime), not $session"
[[ -z "$(value "$report" daemonEnds)" ]] || fail "[session] the daemon was told to end with the program"
[[ -d "$session" ]] || fail "[session] the session's folder was removed"
[[ -z "$(ls -A "$work" | grep velquor-runtime || true)" ]] || fail "[session] a private folder was made"

# A signal that ends the script reaches the program as SIGTERM; the folder goes once the program has ended.
for signal in TERM INT HUP; do
  report=$work/report-$signal
  # As from a terminal: a background job of a script would start with SIGINT ignored. exec: the
  # signal goes to the script, not to a subshell around it.
  (exec env -u XDG_RUNTIME_DIR DISPLAY=:check TMPDIR="$work" REPORT="$report" END_WITH=wait \
    env --default-signal=INT bash "$scripts/start-program" "$program" 2>/dev/null) &
  script=$!
  for _ in $(seq 1 200); do
    grep -qx ready "$report" 2>/dev/null && break
    sleep 0.05
  done
  if ! grep -qx ready "$report" 2>/dev/null; then
    fail "[$signal] the program did not start"
    kill -KILL "$script" 2>/dev/null || true
    continue
  fi
  made=$(value "$report" runtime)
  kill -"$signal" "$script"
  # Bounded: a script that never ends its program is a failure, and both go.
  for _ in $(seq 1 200); do
    kill -0 "$script" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$script" 2>/dev/null; then
    fail "[$signal] the script did not end"
    kill -KILL "$(value "$report" pid)" "$script" 2>/dev/null || true
  fi
  rc=0
  wait "$script" || rc=$?
  if ! grep -qx term "$report"; then
    fail "[$signal] the program was not asked to end"
    kill -KILL "$(value "$report" pid)" 2>/dev/null || true
  fi
  [[ $rc -eq 0 ]] || fail "[$signal] exit code $rc, not the program's 0"
  [[ -n "$made" && ! -e "$made" ]] || fail "[$signal] runtime folder '$made' left behind"
done

# Ctrl+C in the terminal: SIGINT to the script's whole process group. The program is not in it; it
# gets the script's SIGTERM once, and the script waits for its quit, removes the folder and exits with
# the program's status.
report=$work/report-ctrl-c
# setsid: the script leads a process group (and session) of its own, as a terminal's foreground job.
(exec setsid env -u XDG_RUNTIME_DIR DISPLAY=:check TMPDIR="$work" REPORT="$report" END_WITH=wait QUIT_WITH=5 \
  env --default-signal=INT bash "$scripts/start-program" "$program" 2>/dev/null) &
script=$!
for _ in $(seq 1 200); do
  grep -qx ready "$report" 2>/dev/null && break
  sleep 0.05
done
if ! grep -qx ready "$report" 2>/dev/null; then
  fail "[ctrl-c] the program did not start"
  kill -KILL -- "-$script" 2>/dev/null || true
else
  made=$(value "$report" runtime)
  [[ "$(value "$report" session)" != "$script" ]] || fail "[ctrl-c] the program is in the terminal's process group"
  kill -INT -- "-$script"
  for _ in $(seq 1 200); do
    kill -0 "$script" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$script" 2>/dev/null; then
    fail "[ctrl-c] the script did not end"
    kill -KILL "$(value "$report" pid)" "$script" 2>/dev/null || true
  fi
  rc=0
  wait "$script" || rc=$?
  [[ $rc -eq 5 ]] || fail "[ctrl-c] exit code $rc, not the program's 5"
  [[ "$(grep -cx term "$report")" == 1 ]] || fail "[ctrl-c] the program was asked to end $(grep -cx term "$report") times"
  grep -qx quit "$report" || fail "[ctrl-c] the program's quit did not finish"
  [[ -n "$made" && ! -e "$made" ]] || fail "[ctrl-c] runtime folder '$made' left behind"
fi

# A program that is not there is named, and nothing is made for it.
mkdir "$work/missing-tmp"
for missing in "$work/no-such-program" no-such-program-anywhere; do
  rc=0
  env -u XDG_RUNTIME_DIR DISPLAY=:check TMPDIR="$work/missing-tmp" bash "$scripts/start-program" "$missing" \
    2>"$work/stderr" || rc=$?
  [[ $rc -ne 0 ]] || fail "[missing $missing] exit code 0"
  grep -qx "scripts/start-program: no program $missing" "$work/stderr" ||
    fail "[missing $missing] stderr: $(cat "$work/stderr")"
  [[ -z "$(ls -A "$work/missing-tmp")" ]] || fail "[missing $missing] something was made: $(ls -A "$work/missing-tmp")"
done

# Without a display the simulation is on unless it is set, "0" included; with one it stays as it is.
for case in "unset:1" "0:0" "1:1"; do
  setting=${case%%:*} expected=${case#*:}
  report=$work/report-sim-$setting
  mkdir -p "$work/bin"
  # A stand-in xvfb-run that runs the program as it is.
  printf '#!/usr/bin/env bash\nwhile [[ "$1" == -* ]]; do [[ "$1" == -s ]] && shift; shift; done\nexec "$@"\n' >"$work/bin/xvfb-run"
  chmod 0755 "$work/bin/xvfb-run"
  if [[ "$setting" == unset ]]; then
    env -u DISPLAY -u WAYLAND_DISPLAY -u VELQUOR_SIMULATION PATH="$work/bin:$PATH" XDG_RUNTIME_DIR="$session" \
      REPORT="$report" END_WITH=0 bash "$scripts/start-program" "$program" || fail "[simulation $setting] failed"
  else
    env -u DISPLAY -u WAYLAND_DISPLAY VELQUOR_SIMULATION="$setting" PATH="$work/bin:$PATH" XDG_RUNTIME_DIR="$session" \
      REPORT="$report" END_WITH=0 bash "$scripts/start-program" "$program" || fail "[simulation $setting] failed"
  fi
  [[ "$(value "$report" simulation)" == "$expected" ]] ||
    fail "[simulation $setting] VELQUOR_SIMULATION=$(value "$report" simulation), not $expected"
done

if [[ $failures -ne 0 ]]; then
  echo "StartProgramCheck: $failures failures" >&2
  exit 1
fi
echo "StartProgramCheck: all cases passed"
