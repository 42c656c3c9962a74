#!/usr/bin/env bash
# scripts/deps.sh against a stubbed package manager: dpkg-query, apt-get, sudo
# and id on PATH are stubs that log every call. Usage: deps_test.sh REPO
. "$(dirname "$0")/setup.sh"

stub=$work/stub
tools=$work/tools
mkdir -p "$stub" "$tools"
ln -s "$(command -v env)" "$tools/env"
export MISSING=$work/missing CALLS=$work/calls FAKE_UID=1000
: >"$MISSING"
# A package counts as installed unless it is listed in $MISSING.
cat >"$stub/dpkg-query" <<'STUB'
#!/bin/bash
PATH=/usr/bin:/bin
pkg=${!#}
if grep -qx -- "$pkg" "$MISSING"; then printf 'not-installed'; else printf 'installed'; fi
STUB
# apt-get logs its call; "install" takes its packages off $MISSING.
cat >"$stub/apt-get" <<'STUB'
#!/bin/bash
PATH=/usr/bin:/bin
echo "apt-get $*" >>"$CALLS"
if [ "$1" = install ]; then
  for a in "$@"; do
    case "$a" in install | -*) ;; *) grep -vx -- "$a" "$MISSING" >"$MISSING.new" || true; mv "$MISSING.new" "$MISSING" ;; esac
  done
fi
STUB
# (It keeps PATH: what it runs must be the stubs.)
cat >"$stub/sudo" <<'STUB'
#!/bin/bash
echo "sudo" >>"$CALLS"
exec "$@"
STUB
cat >"$stub/id" <<'STUB'
#!/bin/bash
[ "$1" = -u ] && echo "$FAKE_UID"
STUB
chmod +x "$stub"/*

deps() { PATH="$stub:$tools" /bin/bash "$repo/scripts/deps.sh"; }

# Everything installed, a normal user: twice in a row, no package manager, no sudo.
: >"$CALLS"
deps >/dev/null
deps >/dev/null
[ ! -s "$CALLS" ] || fail "package manager called with everything installed: $(cat "$CALLS")"

# Two packages missing, a normal user: one update and one install of exactly
# those, through sudo; the next run calls nothing.
printf 'cmake\nlocales\n' >"$MISSING"
: >"$CALLS"
deps >/dev/null
grep -qx 'apt-get update -qq' "$CALLS" || fail "no update: $(cat "$CALLS")"
grep -qx 'apt-get install -y -qq cmake locales' "$CALLS" || fail "install not of the missing two: $(cat "$CALLS")"
[ "$(grep -c '^sudo$' "$CALLS")" = 2 ] || fail "not through sudo: $(cat "$CALLS")"
: >"$CALLS"
deps >/dev/null
[ ! -s "$CALLS" ] || fail "second run called the package manager: $(cat "$CALLS")"

# The font for the Korean texts is one of the packages.
printf 'fonts-nanum\n' >"$MISSING"
: >"$CALLS"
deps >/dev/null
grep -qx 'apt-get install -y -qq fonts-nanum' "$CALLS" || fail "the Hangul font is not installed: $(cat "$CALLS")"

# As root: no sudo.
FAKE_UID=0
echo cmake >"$MISSING"
: >"$CALLS"
deps >/dev/null
grep -qx 'apt-get install -y -qq cmake' "$CALLS" || fail "root install: $(cat "$CALLS")"
! grep -q '^sudo$' "$CALLS" || fail "sudo used as root"

# A normal user without sudo: fine when all is there, a clear refusal otherwise.
FAKE_UID=1000
rm "$stub/sudo"
: >"$MISSING"
: >"$CALLS"
deps >/dev/null || fail "without sudo and nothing missing the script failed"
echo cmake >"$MISSING"
if out=$(deps 2>&1); then fail "without sudo a missing package passed"; fi
grep -q 'cmake' <<<"$out" || fail "the refusal does not name the package: $out"
[ ! -s "$CALLS" ] || fail "package manager called without sudo: $(cat "$CALLS")"
echo "deps.sh: ok"
