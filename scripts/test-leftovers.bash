# Sourced by scripts/test: what a test run leaves behind. The tests leave the machine as they found
# it: no entry in /tmp or $TMPDIR, no process running.
# - Every test process has a TMPDIR of its own in the build's test home (the test main's), and what
#   else ctest starts (the scripts of the cmake tests) gets the run's own folder ($run_tmp):
#   whatever is left in it is a leftover, with no other program's files to tell apart.
# - /tmp itself is shared with the machine's other builds and programs, and no process of the run has
#   it as its TMPDIR: there only what a process of the run makes whatever its TMPDIR can be the run's.
#   That is an X server's lock once its server is gone, this build's short folder, a folder named
#   after one of the build's test programs (a test that names /tmp itself) and the runtime fallbacks
#   of the simulated instruments, each unless another program made it: one of another user, a
#   program's marked run folder, or one named after a program that runs outside this run with /tmp
#   as its temporary folder and began before the entry did. What the programs, scripts and helpers
#   make through TMPDIR (QTemporaryDir's "<application>-XXXXXX", mktemp, xvfb-run's folder, the start
#   script's runtime folder) is never the run's there, whoever made it: such an entry is only named.
# - An X server leaves its lock in /tmp and its socket in /tmp/.X11-unix when it is killed. Those of
#   the run's servers count, lock or socket: the run knows them from the notes "<display>.<pid>" in
#   $run_x_servers (VELQUOR_TEST_X_SERVERS), which the tests' X server class writes, and from a watch
#   that notes every X server of the run it sees. Another program's X server is only named.
# - Every process the run starts carries $run_mark in its environment (VELQUOR_TEST_RUN): one still
#   running afterwards, or a program of the build folder, is reported and ended. The watch names one
#   that has no TMPDIR of its own (none, or the shared folder): what it makes in /tmp is not told apart.
#   leftovers_begin <build folder>   sets run_tmp, run_mark and run_x_servers, notes /tmp as it is,
#                                    starts the watch
#                                    (VELQUOR_LEFTOVERS_SHARED_TMP in place of /tmp: for the check's test)
#   leftovers_check                  reports and fails on what the run left, removes run_tmp

leftovers_begin() {
  local environment_file program
  build_path=$(realpath "$1")
  shared_tmp=${VELQUOR_LEFTOVERS_SHARED_TMP:-/tmp}
  run_tmp=$(mktemp -d "$build_path/test-run-tmp.XXXXXX")
  run_mark="$(basename "$run_tmp")-$$"
  short_root=$(sed -n 's/^VELQUOR_TEST_SHORT_ROOT:INTERNAL=//p' "$build_path/CMakeCache.txt")
  outer_tmp=${TMPDIR:-}
  [[ "${outer_tmp%/}" == "$shared_tmp" ]] && outer_tmp=""
  # Names made in /tmp whatever the TMPDIR: a test program's own ("<program>-XXXXXX" and
  # "<program>.XXXXXX", where a test names /tmp itself), and the simulated SDKs' and the instrument
  # driver fixture's folders without a runtime folder.
  shared_names=("Velquor-SDK-" "skarnell-")
  while IFS= read -r environment_file; do
    program=$(basename "$environment_file" .env)
    shared_names+=("$program-" "$program.")
  done < <(find "$build_path" -name '*.env' -type f -not -path '*/test-home/*' -not -path "$run_tmp/*")
  # What the programs, helpers and scripts make through TMPDIR, named when met in /tmp.
  tmpdir_names=("velquor" "Velquor" "Tonemill" "ZVD Software Update" "zvdd-" "zv-" "kaleon-"
    "kl_cxf3_tag" "lmx-" "tk40-" "cxf3-model-" "cgats-copy-" "q5chart_" "xvfb-run.")
  run_x_servers=$run_tmp/x-servers
  mkdir "$run_x_servers"
  leftovers_no_tmpdir=$run_tmp/no-tmpdir
  : >"$leftovers_no_tmpdir"
  leftovers_before=$(mktemp "$run_tmp/before.XXXXXX")
  leftovers_listing >"$leftovers_before"
  leftovers_watch "$$" &
  leftovers_watch_pid=$!
}

# One look at the run's processes: each X server is noted as the run's, and each process without a
# TMPDIR of its own is written down once.
leftovers_look() {
  local environ pid proc temporary exe number argument variables
  while IFS= read -r environ; do
    proc=${environ%/environ}
    pid=${proc#/proc/}
    exe=$(readlink "$proc/exe" 2>/dev/null) || continue
    # One read for the mark and the TMPDIR: a process that ended after the grep reads as empty.
    variables=$({ tr '\0' '\n' <"$environ"; } 2>/dev/null) || continue
    grep -qxF "VELQUOR_TEST_RUN=$run_mark" <<<"$variables" || continue
    temporary=$(sed -n 's/^TMPDIR=//p' <<<"$variables" | head -n 1)
    if [[ -z "$temporary" || "${temporary%/}" == "$shared_tmp" ]] \
      && ! grep -q "^$pid"$'\t' "$leftovers_no_tmpdir"; then
      printf '%s\t%s\n' "$pid" "$({ tr '\0' ' ' <"$proc/cmdline"; } 2>/dev/null)" >>"$leftovers_no_tmpdir"
    fi
    [[ "$(basename "$exe")" == X* ]] || continue
    number=""
    while IFS= read -r -d '' argument; do
      [[ "$argument" =~ ^:([0-9]+)$ ]] && number=${BASH_REMATCH[1]}
    done < <({ cat "$proc/cmdline"; } 2>/dev/null)
    [[ -n "$number" && ! -e "$run_x_servers/$number.$pid" ]] && : >"$run_x_servers/$number.$pid"
  done < <(grep -lzxF "VELQUOR_TEST_RUN=$run_mark" /proc/[0-9]*/environ 2>/dev/null)
  return 0
}

# Looks every half second while the run goes on; ends with the shell that started it, or at once
# when told to (its pause is a child it waits for, which the signal interrupts).
leftovers_watch() {
  local parent=$1
  leftovers_pause=""
  trap 'kill "$leftovers_pause" 2>/dev/null; exit 0' TERM
  while kill -0 "$parent" 2>/dev/null; do
    leftovers_look
    sleep 0.5 &
    leftovers_pause=$!
    wait "$leftovers_pause" || true
  done
}

leftovers_listing() {
  local folder
  for folder in "$shared_tmp" "$shared_tmp/.X11-unix" ${outer_tmp:+"$outer_tmp"}; do
    [[ -d "$folder" ]] && find "$folder" -mindepth 1 -maxdepth 1 -printf '%h\t%f\n'
  done | LC_ALL=C sort
}

# The process number a server wrote in its lock, or nothing. Only a plain file is read: the shell
# itself would say why another program's socket or a vanished lock cannot be opened.
leftovers_lock_pid() {
  [[ -f "$1" ]] || return 0
  { tr -dc '0-9' <"$1"; } 2>/dev/null || true
}

# Whether the X server of display $1 that left $2 was the run's: a note of the display whose process is
# gone, with the lock's pid when the entry is a lock; a socket is made before its note.
leftovers_x_ours() {
  local number=$1 left=$2 pid note
  if [[ "$left" == *-lock ]]; then
    pid=$(leftovers_lock_pid "$left")
    [[ -n "$pid" && -e "$run_x_servers/$number.$pid" && ! -e "/proc/$pid" ]]
    return
  fi
  for note in "$run_x_servers/$number".*; do
    [[ -e "$note" ]] || continue
    pid=${note##*.}
    [[ -e "/proc/$pid" ]] && continue
    (($(stat -c %Y "$left" 2>/dev/null || echo 0) <= $(stat -c %Y "$note"))) && return 0
  done
  return 1
}

# Whether the process is of this run: its mark in its environment, or its program in the build folder.
leftovers_of_run() {
  local exe
  exe=$(readlink "/proc/$1/exe" 2>/dev/null || true)
  [[ "$exe" == "$build_path"/* ]] && return 0
  { tr '\0' '\n' <"/proc/$1/environ"; } 2>/dev/null | grep -qxF "VELQUOR_TEST_RUN=$run_mark"
}

# The run's processes, as leftovers_of_run tells them, in one look at every process: a command per
# process costs seconds on a busy machine. A process without a program (a kernel thread, a zombie)
# is none.
leftovers_run_processes() {
  local entry pid
  while IFS= read -r entry; do
    pid=${entry#/proc/}
    pid=${pid%%/*}
    [[ "$pid" == "$$" || "$pid" == "$BASHPID" ]] && continue
    [[ -e "/proc/$pid/exe" ]] && echo "$pid"
  done < <({
    find /proc/[0-9]*/exe -maxdepth 0 -lname "$build_path/*" 2>/dev/null
    grep -lzxF "VELQUOR_TEST_RUN=$run_mark" /proc/[0-9]*/environ 2>/dev/null
  } | LC_ALL=C sort -u)
}

# Seconds since the epoch at which a process began.
leftovers_started() {
  local fields boot
  fields=$(sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null) || return 1
  boot=$(sed -n 's/^btime //p' /proc/stat)
  # The start is the 20th field after the name, in clock ticks since the boot.
  echo $((boot + $(echo "$fields" | cut -d' ' -f20) / $(getconf CLK_TCK)))
}

# A process outside this run, of a program the entry is named after, that writes to the shared
# temporary folder (its TMPDIR, or /tmp without one) and began
# no later than the entry: the entry is that program's. Prints its pid.
leftovers_other_maker() {
  local entry=$1 made=$2 proc pid exe name temporary started
  # Every process's program in one look; only those of the entry's name are looked at closer.
  while IFS=$'\t' read -r proc exe; do
    pid=${proc#/proc/}
    [[ -n "$exe" ]] || continue
    name=${exe##*/}
    [[ "$entry" == "$name-"* || "$entry" == "$name."* ]] || continue
    leftovers_of_run "$pid" && continue
    [[ -r "$proc/environ" ]] || continue
    temporary=$({ tr '\0' '\n' <"$proc/environ"; } 2>/dev/null | sed -n 's/^TMPDIR=//p' | head -n 1)
    [[ "${temporary:-/tmp}" == /tmp/ ]] && temporary=/tmp
    [[ "${temporary:-/tmp}" == "$shared_tmp" || "${temporary%/}" == "$shared_tmp" ]] || continue
    started=$(leftovers_started "$pid") || continue
    # A second's slack: the entry's time is finer than the start's.
    ((started <= made + 1)) || continue
    echo "$pid"
    return 0
  done < <(find /proc/[0-9]*/exe -maxdepth 0 -printf '%h\t%l\n' 2>/dev/null)
  return 1
}

leftovers_ours() {
  local entry=$1 folder=$2 name pid made
  if [[ ( "$folder" == "$shared_tmp" && "$entry" =~ ^\.X([0-9]+)-lock$ )
    || ( "$folder" == "$shared_tmp/.X11-unix" && "$entry" =~ ^X([0-9]+)$ ) ]]; then
    leftovers_x_ours "${BASH_REMATCH[1]}" "$folder/$entry" && return 0
    # A server of the run that still runs is reported with the processes.
    compgen -G "$run_x_servers/${BASH_REMATCH[1]}.*" >/dev/null && return 1
    # A server that still runs, another user's too, has left nothing yet.
    if [[ "$entry" == *-lock ]]; then
      pid=$(leftovers_lock_pid "$folder/$entry")
      [[ -n "$pid" && -e "/proc/$pid" ]] && return 1
    fi
    echo "test: not counted, the X server of a program outside the run: $folder/$entry" >&2
    return 1
  fi
  [[ "$folder" == "$shared_tmp/.X11-unix" ]] && return 1
  # Each build folder has a short folder of its own; another build's belongs to its run.
  if [[ "$entry" == velquor-test-* ]]; then
    [[ "$folder/$entry" == "$short_root" ]]
    return
  fi
  for name in "${shared_names[@]}"; do
    [[ "$entry" == "$name"* ]] || continue
    [[ "$(stat -c %u "$folder/$entry" 2>/dev/null)" == "$(id -u)" ]] || return 1
    # A program's run folder carries its marker: a marked one here is a run's outside this one, alive or killed.
    if [[ -d "$folder/$entry" && ! -L "$folder/$entry" && -f "$folder/$entry/.run" && ! -L "$folder/$entry/.run" ]]; then
      echo "test: not counted, the run folder of a program outside the run: $folder/$entry" >&2
      return 1
    fi
    made=$(stat -c %W "$folder/$entry" 2>/dev/null || echo 0)
    [[ "$made" =~ ^[0-9]+$ && "$made" -gt 0 ]] || made=$(stat -c %Z "$folder/$entry" 2>/dev/null || echo 0)
    if pid=$(leftovers_other_maker "$entry" "$made"); then
      echo "test: not counted, made by a program outside the run (process $pid): $folder/$entry" >&2
      return 1
    fi
    return 0
  done
  for name in "${tmpdir_names[@]}"; do
    if [[ "$entry" == "$name"* ]]; then
      echo "test: not counted, made through a TMPDIR that no process of the run has: $folder/$entry" >&2
      return 1
    fi
  done
  return 1
}

leftovers_check() {
  local failed=0 after folder entry pids pid waited command
  kill -TERM "$leftovers_watch_pid" 2>/dev/null || true
  wait "$leftovers_watch_pid" 2>/dev/null || true
  leftovers_look
  while IFS=$'\t' read -r pid command; do
    echo "test: a process of the run had no TMPDIR of its own, so what it made in $shared_tmp is not told apart: $pid $command" >&2
  done <"$leftovers_no_tmpdir"
  after=$(mktemp "$run_tmp/after.XXXXXX")
  leftovers_listing >"$after"
  while IFS=$'\t' read -r folder entry; do
    if leftovers_ours "$entry" "$folder"; then
      echo "test: left behind by the tests: $folder/$entry" >&2
      failed=1
    fi
  done < <(LC_ALL=C comm -13 "$leftovers_before" "$after")
  while IFS= read -r entry; do
    echo "test: left behind by the tests in the run's temporary folder: $entry" >&2
    failed=1
  done < <(find "$run_tmp" -mindepth 1 -maxdepth 1 -not -name 'before.*' -not -name 'after.*' \
    -not -name x-servers -not -name no-tmpdir)
  # A process the last tests ended may take a moment to go (an X server after xvfb-run's kill).
  for waited in $(seq 20); do
    pids=$(leftovers_run_processes)
    [[ -z "$pids" ]] && break
    sleep 0.5
  done
  if [[ -n "$pids" ]]; then
    failed=1
    for pid in $pids; do
      echo "test: still running after the tests: $pid $({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null)" >&2
      kill -TERM "$pid" 2>/dev/null || true
    done
    # A few seconds to end on the request, then no choice.
    for waited in 1 2 3 4 5 6 7 8 9 10; do
      pids=$(for pid in $pids; do [[ -n "$(readlink "/proc/$pid/exe" 2>/dev/null)" ]] && echo "$pid"; done)
      [[ -z "$pids" ]] && break
      sleep 0.5
    done
    for pid in $pids; do
      kill -KILL "$pid" 2>/dev/null || true
    done
  fi
  rm -rf "$run_tmp"
  return "$failed"
}
