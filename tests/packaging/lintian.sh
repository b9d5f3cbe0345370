#!/usr/bin/env bash
# Lintian on the package: any error fails; warnings and lower are shown for
# people to weigh. Lintian also warns when run as root, as CI does.
# Usage: lintian.sh DEB
set -euo pipefail
lintian --tag-display-limit 0 --display-info --fail-on error "$1"
echo "lintian: no errors"
