#pragma once
#include <string>
#include <vector>

// The board every run of the program in the tests shows: the built-in
// board's own file in the source, named on the command line, so that no
// test reads the machine's board file (a sysop's branded
// /etc/bbsapply/board.conf).
inline const std::string test_board_file = BBSAPPLY_SOURCE_DIR "/src/board/board.conf";

// The command line a test runs the program with: `arguments`, with
// `--board` naming the test board in front unless they name a board file
// of their own (--board, --check-board).
std::vector<std::string> program_arguments(const std::vector<std::string>& arguments);

// The same as a shell would read it, for a line in a server's
// configuration (inetd, sshd): " --board FILE".
std::string board_words();
