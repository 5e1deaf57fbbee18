#!/usr/bin/env bash
# Sets up the machine, builds Lyrabox and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" "$root/build"
exec "$root/build/src/lyrabox" "$@"
