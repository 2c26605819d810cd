#!/bin/sh
# Every include in src/ names its room, and no room includes a room above it.
# The order (docs/architecture.md): run <- console <- keyboard, connection,
# file, board <- form, review, door <- program.
set -eu
cd "${1:-.}/src"
faults=$(awk '
  BEGIN {
    may["run"] = " run "
    may["console"] = " console run "
    may["keyboard"] = " keyboard console run "
    may["connection"] = " connection console run "
    may["file"] = " file console run "
    may["board"] = " board console "
    may["form"] = " form board file keyboard console run "
    may["review"] = " review file console run "
    may["door"] = " door connection file console run "
    may["program"] = " program door form review board file keyboard connection console run "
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
