#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "terminal/window_size.hpp"

// The questions the start asks the caller's terminal, each answered by a
// cursor position report (CSI row ; column R) of its own shape, never by
// the order the reports come in:
//   the window: the cursor sent to row 999, column 999 stops at the bottom
//     right corner, whose position is the size; an answer of fewer than 2
//     rows or columns (or more than 999) is no window;
//   the character set: one two-byte UTF-8 character written at the home
//     position moves a UTF-8 terminal's cursor one column, an 8-bit (CP437)
//     terminal's two, so the answer is row 1 and column 2 or 3;
//   the terminal's own repeat (REP): right after the character set's
//     question (or the same character at the home position, where that is
//     not asked), REP 13 times: a UTF-8 terminal that repeats the UTF-8
//     character (tmux before 3.4 does not) answers row 1 and column 15, one
//     that ignores REP 2, one that shows the sequence's "13b" 5 (a CP437
//     terminal 16, 3 or 6, never taken as REP). Its answer comes after the
//     character set's, which takes the first of the two of row 1.
// Asked together they are 31 bytes in the one flight; the marks the
// characters leave on row 1 (up to column `mark_columns`) are wiped by the
// first screen.
namespace questions {

std::string window_question();
std::string charset_question();
// `after_charset_question`: asked right after it, its character reused.
std::string repeat_question(bool after_charset_question);
inline constexpr int mark_columns = 16;

// The window a report tells, if it is the window question's answer.
std::optional<WindowSize> window_answer(int row, int column);
// Whether the terminal is a UTF-8 one, if the report answers the character-set question.
std::optional<bool> charset_answer(int row, int column);
// Whether a UTF-8 terminal repeats a character by REP, if the report
// answers the repeat question (for a CP437 terminal it says nothing).
std::optional<bool> repeat_answer(int row, int column);

// How long the start waits for what it asked (the telnet answers and the
// questions' answers), from the round trip the line has shown (the first
// telnet answer, or the system's estimate for a TCP connection; none on a
// local terminal): a few round trips beyond a moment, and never more than
// a second, for a caller who answers nothing. A connection whose client has
// said nothing at all while the start waited for its terminal type (a raw
// socket, no telnet) is given a shorter moment: its terminal, if it has one,
// answers within the line's round trip. An answer that comes later still
// takes effect.
std::chrono::milliseconds answer_wait(std::optional<std::chrono::milliseconds> round_trip,
                                      bool silent);

// How long the start waits for a client's terminal type (and its MTTS
// declaration, which may say that no escape sequence is to be sent at all)
// before it asks its questions: a few round trips beyond a moment, and
// never more than a second.
std::chrono::milliseconds type_wait(std::optional<std::chrono::milliseconds> round_trip);
// How long, at most, for the whole list of a client that agreed to tell it.
inline constexpr std::chrono::seconds type_list_wait{1};

// How long a question stays open for a late answer: a cursor report until
// then is taken as its answer, never as a key.
inline constexpr std::chrono::seconds open_for{10};

}  // namespace questions
