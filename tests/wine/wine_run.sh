#!/usr/bin/env bash
# Runs a Windows program under Wine with the test run's prefix and display.
export WINEDEBUG=${WINEDEBUG:--all}
exec wine "$@"
