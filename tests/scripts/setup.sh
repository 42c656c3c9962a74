# Sourced by the script tests: strict mode, the repository given as the first
# argument ($repo), a scratch folder removed at exit ($work), and fail.
set -euo pipefail
repo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
