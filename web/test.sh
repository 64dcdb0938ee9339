#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Varnelo developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The page's tests: builds everything (scripts/web --build), type-checks the tests, runs the unit
# tests under node, then the browser tests in Debian's Chromium (screenshots in build/web-shots).
# The seeded run is compared with build/release/tools/varnelo-run, or VARNELO_RUN.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
install_missing "${varnelo_web_test_packages[@]}"
# The browser is Debian's; nothing may fetch one of its own.
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
scripts/web --build
(cd web && npx --no-install tsc --noEmit -p test)
echo "=== the page's unit tests ==="
node web/tools/unit.mjs
echo "=== the page in Chromium ==="
node --test web/test/browser/page.test.mjs web/test/browser/experiment.test.mjs
