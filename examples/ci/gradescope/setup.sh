#!/usr/bin/env bash
# Gradescope runs this once, as root, when it builds the autograder's
# image (from /autograder/source): it installs the listcheck package that
# the autograder's zip carries beside this file. The package is made for
# Debian 12; choose an image whose CMake is 3.22 or later and whose g++ is
# 11 or later (Ubuntu 22.04's or 24.04's).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
shopt -s nullglob
packages=("$here"/listcheck_*.deb)
if [ "${#packages[@]}" != 1 ]; then
  echo "setup.sh: put exactly one listcheck_*.deb beside setup.sh in the zip" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y "${packages[0]}"
# The parts every folder's build links are built now, into the image, by
# grading the kit's own list type: each submission then compiles only its
# own files.
root=$(cd "$here/.." && pwd)
listcheck-grade --work "$root/listcheck-work" /usr/share/listcheck/list
