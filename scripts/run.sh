#!/usr/bin/env bash
# Installs what is missing, builds and starts the console. Arguments go to the console ("-I 2").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec build/console/orvanta "$@"
