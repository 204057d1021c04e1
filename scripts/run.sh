#!/usr/bin/env bash
# Installs what is missing, builds and starts the console. Arguments go to the console ("-I 2").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# The two programs and the map link's library only: the tests and benchmarks are the test
# command's.
TARGETS="orvanta fennup dynsimpleipc" bash scripts/build.sh
exec build/console/orvanta "$@"
