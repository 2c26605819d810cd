#pragma once
#include <string>
#include <string_view>

#include "board/board_file_reader.hpp"

// What the board says and runs for its sysop, in mail and after a
// decision (UTF-8 throughout: these never reach a caller's screen):
// the applicant's reply to each decision (reply.approved, reply.rejected,
// reply.held; none: no reply), its subject (reply.subject), the address
// the board's mail comes from (mail.from; none: the sysop's own) and the
// program run for each decision (decision.command). A reply's text takes
// "\n" for a line break and the marks {handle}, {note}, {short_name} and
// {name}; any other mark is a fault.
struct SysopTexts {
  std::string reply_approved;
  std::string reply_rejected;
  std::string reply_held;
  std::string reply_subject;
  std::string mail_from;
  std::string decision_command;

  // The reply to a decision's state (approved, rejected, held), or none.
  const std::string& reply_to(std::string_view state) const;
  bool operator==(const SysopTexts&) const = default;
};

// The marks a reply and its subject may hold.
inline constexpr const char* reply_marks[] = {"{handle}", "{note}", "{short_name}", "{name}"};

bool sysop_key(const std::string& key);

// The board file's texts for the sysop, each one it lacks taken from
// `defaults` (none: the file must have reply.subject); a fault told to the reader.
SysopTexts read_sysop_texts(BoardFileReader& reader, const SysopTexts* defaults);

// A reply's text with its marks filled in (UTF-8 values), its "\n" as line breaks.
struct ReplyValues {
  std::string_view handle, note, short_name, name;
};
std::string filled_reply(std::string_view text, const ReplyValues& values);
