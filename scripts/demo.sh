#!/usr/bin/env bash
# Builds the program, writes a demo job database and shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
DEMO=build/demo-data
rm -rf "$DEMO"
build/bin/jobdb demo "$DEMO"
echo
echo "== $DEMO/OrderHead.DB (first columns; every column with: build/bin/jobdb dump $DEMO/OrderHead.DB)"
build/bin/jobdb dump "$DEMO/OrderHead.DB" | cut -f1,2,5,6,22,35,44,46,47
echo
echo "== $DEMO/Options.DB"
build/bin/jobdb dump "$DEMO/Options.DB"
