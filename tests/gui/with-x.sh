#!/usr/bin/env bash
# Runs a command inside the GUI test fixture (Xvfb + openbox).
source "$(dirname "$0")/lib.sh"
start_x 1024x768x24
"$@"
