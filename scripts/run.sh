#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo installation in demo/ when it is
# missing, and starts the program on it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ ! -e demo/sch ]; then
  build/tools/lumhold-demo demo
fi
cat demo/demo-login.txt
exec build/src/app/lumhold --root demo "$@"
