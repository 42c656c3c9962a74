#!/usr/bin/env bash
# scripts/run in a copy of the repository whose setup scripts and programs
# are stubs: nothing is installed, built or shown. Checks when the simulated
# recorders take the port and that a link of the user's is never touched.
# Usage: run_test.sh REPO
. "$(dirname "$0")/setup.sh"

tree=$work/repo
bin=$tree/build/bin
log=$work/log
mkdir -p "$tree/scripts" "$bin"
cp "$repo/scripts/run" "$tree/scripts/run"
printf '#!/bin/bash\nexit 0\n' >"$tree/scripts/deps.sh"
printf '#!/bin/bash\nexit 0\n' >"$tree/scripts/build.sh"
# ZT640 notes that it ran and what its port linked to at that moment.
cat >"$bin/ZT640" <<'STUB'
#!/bin/bash
dir=$(dirname "$0")
echo "ZT640 ran; COM1 -> $(readlink "$dir/ports/COM1" || echo none)" >>"$LOG"
STUB
# The simulator links the port to a stand-in of its pseudo-terminal, and
# removes its link when it is stopped, as the real one does.
cat >"$bin/zt640-sim" <<'STUB'
#!/bin/bash
while [ $# -gt 0 ]; do case "$1" in --folder) folder=$2; shift ;; --port) port=$2; shift ;; esac; shift; done
echo "sim started on COM$port" >>"$LOG"
mkdir -p "$folder/ports"
touch "$folder/ports/.pty"
ln -sfn "$folder/ports/.pty" "$folder/ports/COM$port"
trap 'rm -f "$folder/ports/COM$port"; exit 0' TERM
while :; do sleep 0.05; done
STUB
printf '#!/bin/bash\nexit 0\n' >"$bin/test_link"
chmod +x "$bin"/* "$tree/scripts"/*
export LOG=$log
run() { bash "$tree/scripts/run" "$@"; }

# A link of the user's to an adapter that is unplugged: no simulator, the link
# stays exactly as it was, ZT640 starts.
mkdir -p "$bin/ports"
ln -s /dev/serial/by-id/usb-FTDI_unplugged-if00-port0 "$bin/ports/COM1"
: >"$log"
out=$(run 2>&1) || fail "run failed: $out"
! grep -q 'sim started' "$log" || fail "the simulator was started over a user's link"
[ "$(readlink "$bin/ports/COM1")" = /dev/serial/by-id/usb-FTDI_unplugged-if00-port0 ] || fail "the user's link changed"
grep -q 'ZT640 ran; COM1 -> /dev/serial/by-id/usb-FTDI_unplugged-if00-port0' "$log" || fail "ZT640 did not run: $(cat "$log")"
grep -q 'not there' <<<"$out" || fail "no word about the missing device: $out"
[ ! -e "$bin/CFG/SetEnv.INI" ] || fail "a recorder list was written for a real port"

# Nothing at the port: the simulator takes it, says so, lists its recorders as
# simulated on a first run, and its link goes when ZT640 ends.
rm "$bin/ports/COM1"
: >"$log"
out=$(run 2>&1) || fail "run failed: $out"
grep -q 'sim started on COM1' "$log" || fail "no simulator: $(cat "$log")"
grep -q "ZT640 ran; COM1 -> $bin/ports/.pty" "$log" || fail "ZT640 did not see the simulator: $(cat "$log")"
grep -q 'SIMULATED' <<<"$out" || fail "the terminal was not told of the simulator: $out"
grep -q 'ln -s /dev/serial/by-id/' <<<"$out" || fail "no word on using a real port: $out"
grep -q 'Simulated recorder 1' "$bin/CFG/SetEnv.INI" || fail "recorder list does not name the simulated recorders"
[ ! -L "$bin/ports/COM1" ] || fail "the simulator's link stayed behind"

# The port chosen in Comm.CFG is the one looked at.
printf 'COM3\r\n19200\r\nN\r\n8\r\n1\r\nModbus RTU\r\n' >"$bin/Comm.CFG"
ln -s /dev/ttyUSB0 "$bin/ports/COM3"
: >"$log"
run >/dev/null 2>&1 || fail "run failed with COM3"
! grep -q 'sim started' "$log" || fail "the simulator was started over the COM3 link"
[ "$(readlink "$bin/ports/COM3")" = /dev/ttyUSB0 ] || fail "the COM3 link changed"
rm "$bin/ports/COM3"

# A link an earlier simulator left behind (its pseudo-terminal gone) is the
# simulator's own: it starts again there.
ln -s /dev/pts/999999 "$bin/ports/COM3"
: >"$log"
run >/dev/null 2>&1 || fail "run failed over a stale link"
grep -q 'sim started on COM3' "$log" || fail "no simulator over its own stale link"
rm -f "$bin/Comm.CFG" "$bin/ports/COM3"

# A program the build does not have: refused, with the programs it has.
if out=$(run ZT640_USBUploader 2>&1); then fail "an unknown program was accepted"; fi
grep -q 'ZT640_USBUploader' <<<"$out" || fail "the refusal does not name the program: $out"
grep -q 'ZT640' <<<"$out" && grep -q 'zt640-sim' <<<"$out" || fail "the programs of the build are not listed: $out"
! grep -q 'test_link' <<<"$out" || fail "test programs listed as programs: $out"
echo "run: ok"
