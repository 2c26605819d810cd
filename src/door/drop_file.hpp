#pragma once
#include <optional>
#include <string>
#include <string_view>

// The lines of a DOOR32.SYS drop file that the door uses. The others (baud
// rate, board software, the user's record, names, security level and
// emulation) are only counted: no answer is ever filled in from them.
struct DropFile {
  enum class CommType { local = 0, serial = 1, telnet = 2 };
  CommType comm_type = CommType::local;
  int handle = -1;       // line 2: the inherited descriptor of the caller's socket
  int minutes_left = 0;  // line 9
  int node = 0;          // line 11
};

struct DropFileReading {
  std::optional<DropFile> drop;
  std::string problem;  // what is wrong, when `drop` is empty
};

// Reads the text of a drop file: eleven lines, CR LF or LF ended, the last
// line end optional.
DropFileReading parse_drop_file(std::string_view text);

// Reads the file at `path` and, for comm type 2, checks that its handle is an
// open, connected stream socket. Problems name the file.
DropFileReading read_drop_file(const std::string& path);
