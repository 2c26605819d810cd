// What a board file says for its sysop: the applicant's replies with their
// marks, the board's mail address and the decision's program; each fault
// named at its line and column; the applicant's address and private
// answers among the answers' keys.
#include "board/sysop_keys.hpp"

#include <gtest/gtest.h>

#include "board/built_in_board.hpp"
#include "support/board_file_text.hpp"

namespace {

// Each board text is small_board() with more keys appended, so a key given here replaces or adds
// to what that base board has, and a key left out shows the default. A reply left out stays empty
// and means no mail, while a subject left out falls back to the built-in one.
TEST(SysopKeys, TheBoardsRepliesAndItsMailAreItsOwnOrTheBuiltInBoards) {
  auto own = read_board_text(small_board() +
                             "reply.approved = \"Welcome, {handle}!\\n{note}\"\n"
                             "reply.subject = \"About {name}\"\n"
                             "mail.from = board@example.org\n"
                             "decision.command = /usr/local/bin/set-access\n");
  // Stops the test here if the text was refused, since the next line dereferences the board.
  ASSERT_TRUE(own.board) << own.problem;
  const SysopTexts& texts = own.board->sysop;
  // The stored text still holds a backslash and an n: reading the board leaves the escape alone,
  // and filled_reply turns it into a line break.
  EXPECT_EQ(texts.reply_to("approved"), "Welcome, {handle}!\\n{note}");
  EXPECT_EQ(texts.reply_to("rejected"), "") << "no text: no reply";
  EXPECT_EQ(texts.reply_to("told"), "");
  EXPECT_EQ(texts.reply_subject, "About {name}");
  EXPECT_EQ(texts.mail_from, "board@example.org");
  EXPECT_EQ(texts.decision_command, "/usr/local/bin/set-access");
  EXPECT_EQ(read_board_text(small_board()).board->sysop.reply_subject, "Your application to {short_name}")
      << "the built-in board's subject";
  EXPECT_EQ(built_in_board().sysop.reply_to("approved"), "") << "the built-in board mails no reply";

  // The values go in the order handle, note, short name, name. A mark that is not known, such as
  // {nope}, stays as written.
  EXPECT_EQ(filled_reply("Welcome to {short_name}, {handle}!\\n{note}\\n-- {name} {nope}",
                         {"zed", "See you.", "Zörk", "Testboard"}),
            "Welcome to Zörk, zed!\nSee you.\n-- Testboard {nope}");
  EXPECT_EQ(filled_reply("{handle}{handle}", {"{note}", "n", "", ""}), "{note}{note}")
      << "a value is never filled in again";
}

TEST(SysopKeys, EachFaultIsNamedWhereItIs) {
  const std::pair<std::string, std::string> cases[] = {
      {"reply.held = \"Dear {who}\"\n", "31:20: reply.held names a mark it has not: its marks are {handle}, {note}, "
                                        "{short_name} and {name}"},
      {"reply.subject = \"\"\n", "31:18: reply.subject is empty"},
      {"mail.from = \"board @example.org\"\n", "31:19: mail.from is an address, without blanks"},
      {"reply.approved = \"a\tb\"\n", "31:20: reply.approved holds a control character (a line break is written \\n)"},
      {"reply.approved = \"a b\tc\"\n", "31:22: reply.approved holds a control character (a line break is written \\n)"},
      {"reply.rejected = \"" + std::string(4001, 'r') + "\"\n",
       "31:4019: reply.rejected is too long (at most 4000 bytes)"},
      {"reply.sent = x\n", "31:1: unknown key 'reply.sent'"},
  };
  for (const auto& [keys, problem] : cases) EXPECT_EQ(read_board_text(small_board() + keys).problem, problem) << keys;
}

TEST(SysopKeys, OneAnswerHoldsTheApplicantsAddressAndAnyMayBePrivate) {
  const std::string groups = "question.1.label = H\nquestion.1.answer.1 = \"Handle: \"\n"
                             "question.2.label = E\nquestion.2.answer.1 = \"E-mail: \"\n"
                             "question.2.answer.1.reply_to = yes\n"
                             "question.2.answer.2 = \"Phone: \"\nquestion.2.answer.2.private = yes\n";
  auto reading = read_board_text(small_board() + groups);
  ASSERT_TRUE(reading.board) << reading.problem;
  // Groups and rules count from 0 but the keys from 1: groups[1] is question.2 and rules[0] its
  // answer.1.
  const auto& rules = reading.board->questions.groups[1].rules;
  EXPECT_TRUE(rules[0].reply_to);
  EXPECT_FALSE(rules[0].kept_private);
  EXPECT_TRUE(rules[1].kept_private);
  EXPECT_FALSE(rules[1].reply_to);
  EXPECT_EQ(read_board_text(small_board() + groups + "question.2.answer.2.reply_to = yes\n").problem,
            "38:32: question.2.answer.2.reply_to: the applicant's address is one answer, and "
            "question.2.answer.1.reply_to is already");
  EXPECT_EQ(read_board_text(small_board() + groups + "question.2.answer.1.kind = number\n").problem,
            "35:32: question.2.answer.1.reply_to: the applicant's address is a text or email answer");
  std::string maybe = groups;
  // 13 is the length of "private = yes", so just that setting is swapped.
  maybe.replace(maybe.find("private = yes"), 13, "private = maybe");
  EXPECT_EQ(read_board_text(small_board() + maybe).problem, "37:31: question.2.answer.2.private is yes or no");
}

}  // namespace
