#!/bin/sh
# Every include in src/ names its room, and no room includes a room above it.
# The order (docs/architecture.md): console <- keyboard, connection, file <- form, review <- door.
set -eu
cd "${1:-.}/src"
faults=$(awk '
  BEGIN {
    may["console"] = " console "
    may["keyboard"] = " keyboard console "
    may["connection"] = " connection console "
    may["file"] = " file console "
    may["form"] = " form file keyboard console "
    may["review"] = " review file console "
    may["door"] = " door form review file keyboard connection console "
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
