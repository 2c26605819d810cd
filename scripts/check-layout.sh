#!/bin/sh
# Every include in src/ names its room, and no room includes a room it may
# not use; the rooms and what each may use are src/rooms.txt, and the
# table of docs/architecture.md must say the same.
set -eu
cd "${1:-.}"
faults=$(awk '
  # src/rooms.txt: "room: the rooms it may use"
  FILENAME == "src/rooms.txt" {
    if ($0 ~ /^#/ || $0 !~ /:/) next
    room = $1; sub(/:$/, "", room)
    uses = " " room " "
    for (i = 2; i <= NF; ++i) uses = uses $i " "
    may[room] = uses
    order[++rooms] = room
    next
  }
  # The architecture table: "| `src/room/` | what it owns | what it may use |"
  FILENAME == "docs/architecture.md" {
    if ($0 !~ /^\| `src\/[a-z]+\/` \|/) next
    room = $0; sub(/^\| `src\//, "", room); sub(/\/`.*/, "", room)
    cells = $0; sub(/ \|[ ]*$/, "", cells); n = split(cells, part, / \| /)
    said = part[n]; gsub(/,/, "", said)
    documented[room] = said
    next
  }
  FNR == 1 {
    room = FILENAME; sub(/^src\//, "", room); sub(/\/.*/, "", room)
    if (!(room in may)) print FILENAME ": a room src/rooms.txt does not know"
  }
  /^#include "/ {
    target = $0; sub(/^#include "/, "", target); sub(/".*/, "", target)
    if (target !~ /\//) { print FILENAME ": #include \"" target "\" does not name its room"; next }
    to = target; sub(/\/.*/, "", to)
    if ((room in may) && index(may[room], " " to " ") == 0)
      print FILENAME ": includes " target ", but " room " may only use" may[room]
  }
  END {
    for (i = 1; i <= rooms; ++i) {
      room = order[i]
      if (!(room in documented)) { print "docs/architecture.md: no row for src/" room "/"; continue }
      # What the row says, as the rooms file would: "nothing", "everything" or the rooms.
      want = may[room]; sub("^ " room " ", " ", want)
      if (want == " ") want = " nothing "
      if (documented[room] == "everything") {
        all = " "
        for (j = 1; j <= rooms; ++j) if (order[j] != room) all = all order[j] " "
        said = all
      } else {
        said = " " documented[room] " "
      }
      n = split(want, w, " "); m = split(said, s, " ")
      same = n == m
      for (k = 1; k <= n && same; ++k) if (index(said, " " w[k] " ") == 0) same = 0
      if (!same) print "docs/architecture.md: src/" room "/ may use" want "(src/rooms.txt), the table says " documented[room]
    }
  }' src/rooms.txt docs/architecture.md src/*/*.cpp src/*/*.hpp)
[ -z "$faults" ] && exit 0
printf '%s\n' "$faults"
exit 1
