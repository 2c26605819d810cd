#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// What the door takes from the board's drop file, in whichever of the four
// formats the board writes: DOOR32.SYS, DOOR.SYS, DORINFOn.DEF (or
// DORINFO.n) and CHAIN.TXT. The other lines (the caller's record, the
// board's paths, preferences) are never read: no answer is ever filled in
// from them.
struct DropFile {
  enum class Format { door32_sys, door_sys, dorinfo, chain_txt };
  enum class CommType { local = 0, serial = 1, telnet = 2 };
  Format format = Format::door32_sys;
  // Only DOOR32.SYS names a socket (comm type 2); every other caller is on
  // the door's standard input and output.
  CommType comm_type = CommType::local;
  int handle = -1;
  std::chrono::seconds time_left{0};
  std::optional<int> node;  // CHAIN.TXT names none
  bool ansi = true;         // false: a caller whose terminal takes no ANSI
  std::string peer;         // where the socket goes, for the log: "192.0.2.7:50123"
};

struct DropFileReading {
  std::optional<DropFile> drop;
  std::string problem;  // what is wrong, when `drop` is empty
};

// The text of a drop file of `format`; `node_from_name` is the node a
// DORINFO file's name gives. Problems name the line ("line 18: seconds
// left is not a number").
DropFileReading parse_drop_file(DropFile::Format format, std::string_view text,
                                int node_from_name = 1);

// Reads the file at `path`, its format known from its name, and for a
// DOOR32.SYS of comm type 2 checks that its descriptor is an open,
// connected stream socket, notes where it goes, and keeps it from
// anything the door might start (close-on-exec). Problems name the file.
DropFileReading read_drop_file(const std::string& path);

// "door32.sys", "door.sys", "dorinfo.def", "chain.txt": for messages and the log.
const char* format_name(DropFile::Format format);
