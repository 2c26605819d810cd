#!/bin/sh
# Every include in src/ names its room, and no room includes a room above it.
# The order (docs/architecture.md): run, terminal <- console <- keyboard,
# connection, file, board <- loop <- form, review, door <- program.
set -eu
cd "${1:-.}/src"
faults=$(awk '
  BEGIN {
    may["run"] = " run "
    may["terminal"] = " terminal "
    may["console"] = " console terminal run "
    may["keyboard"] = " keyboard console terminal run "
    may["connection"] = " connection console terminal run "
    may["file"] = " file console run "
    may["board"] = " board console "
    may["loop"] = " loop keyboard console terminal run "
    may["form"] = " form loop board file keyboard console terminal run "
    may["review"] = " review file console run "
    may["door"] = " door connection file console terminal run "
    may["program"] = " program door form review loop board file keyboard connection console terminal run "
  }
  FNR == 1 {
    room = FILENAME; sub(/\/.*/, "", room)
    if (!(room in may)) print "src/" room ": a room the order does not know"
  }
  /^#include "/ {
    target = $0; sub(/^#include "/, "", target); sub(/".*/, "", target)
    if (target !~ /\//) { print "src/" FILENAME ": #include \"" target "\" does not name its room"; next }
    to = target; sub(/\/.*/, "", to)
    if ((room in may) && index(may[room], " " to " ") == 0)
      print "src/" FILENAME ": includes " target ", but " room " may only use" may[room]
  }' */*.cpp */*.hpp)
[ -z "$faults" ] && exit 0
printf '%s\n' "$faults"
exit 1
