#include "notify/application_mail.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "support/scripted_run.hpp"

namespace {

ApplicationEntry entry_of(const std::string& file_text, const std::string& name = "ABC.APP") {
  ApplicationEntry entry;
  entry.name = name;
  entry.record = *read_application(file_text, built_in_answers()).record;
  return entry;
}

// The header lines, each folded line joined to the one it continues.
std::vector<std::string> headers_of(const std::string& message) {
  std::vector<std::string> headers;
  std::istringstream lines(message.substr(0, message.find("\n\n")));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] == ' ' && !headers.empty()) {
      headers.back() += line;
    } else {
      headers.push_back(line);
    }
  }
  return headers;
}

// RFC 2047: plain ASCII as it is; anything else in encoded words of at
// most 75 characters, each holding whole UTF-8 characters, folded.
TEST(ApplicationMail, AHeaderThatIsNotAsciiIsWrittenInEncodedWords) {
  EXPECT_EQ(encoded_header_text("Application from abc (ABC.APP)"), "Application from abc (ABC.APP)");
  EXPECT_EQ(encoded_header_text("caf\xC3\xA9"), "=?UTF-8?B?Y2Fmw6k=?=");
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "\xC3\xA9";  // é, two bytes each
  std::string encoded = encoded_header_text("x" + long_text);
  std::istringstream words(encoded);
  int count = 0;
  for (std::string word; std::getline(words, word); ++count) {
    if (count > 0) {
      ASSERT_EQ(word[0], ' ') << "folded: " << encoded;
      word.erase(0, 1);
    }
    EXPECT_LE(word.size(), 75u) << word;
    EXPECT_EQ(word.rfind("=?UTF-8?B?", 0), 0u) << word;
  }
  EXPECT_EQ(count, 2) << encoded;
  EXPECT_EQ(encoded.substr(0, 70), "=?UTF-8?B?eMOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOpw6nDqcOp") << "45 bytes a word, é whole";
}

// What a caller typed never makes a header of its own: an old file whose
// handle held a line end shows it as ^M^J in the Subject.
TEST(ApplicationMail, NothingACallerTypedAddsAHeader) {
  ApplicationEntry entry;
  entry.name = "ABC.APP";
  entry.record.asked = 18;
  entry.record.answers.push_back({"Handle: ", "abc\r\nBcc: all@example.org", true, true});
  std::string message = application_mail(BoardMail{"board@example.org", "sysop@example.org", "", 1798000000}, entry, "/srv/ABC.APP");
  auto headers = headers_of(message);
  ASSERT_EQ(headers.size(), 9u) << message;
  EXPECT_EQ(headers[0], "From: board@example.org");
  EXPECT_EQ(headers[1], "To: sysop@example.org");
  EXPECT_EQ(headers[2], "Subject: Application from abc^M^JBcc: all@example.org (ABC.APP, incomplete)");
  EXPECT_EQ(headers[6], "Content-Type: text/plain; charset=utf-8");
  for (const auto& header : headers) EXPECT_NE(header.rfind("Bcc:", 0), 0u) << message;
  EXPECT_NE(message.find("\n\nHandle: abc^M^JBcc: all@example.org\n  (suspect:"), std::string::npos) << message;
  EXPECT_NE(message.find("\nFile: /srv/ABC.APP\n"), std::string::npos) << message;
  EXPECT_FALSE(sound_address("sysop@example.org\nBcc: x"));
  EXPECT_FALSE(sound_address(""));
  EXPECT_TRUE(sound_address("Sysop <sysop@example.org>"));
}

// SMTP takes lines of at most 998 bytes: an old file's answer that ran
// over many lines is carried on lines of its own.
TEST(ApplicationMail, NoLineIsLongerThanSmtpTakes) {
  std::string text = "Handle: abc\r\nGroups: ";
  for (int i = 0; i < 40; ++i) text += std::string(60, 'g') + "\r\n";
  ApplicationEntry entry = entry_of(text);
  std::string message = application_mail(BoardMail{"board@example.org", "sysop@example.org", "", 1798000000}, entry, "ABC.APP");
  std::istringstream lines(message);
  std::size_t longest = 0;
  std::string joined;
  for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
  EXPECT_LE(longest, 998u);
  EXPECT_NE(message.find("\n  "), std::string::npos) << "the rest of the long line, after two blanks";
}

}  // namespace

namespace {

// A digest: every application under its title, underlined to the title's
// width up to 72 characters; the subject counts them.
TEST(ApplicationMail, ADigestUnderlinesEachTitleToItsWidthUpTo72) {
  ApplicationEntry short_one = entry_of("Handle: abc\r\n");
  short_one.name = "ABC.APP";
  // "Application from " (17), the handle, " (HANDLE.APP, incomplete)": 73 in all.
  ApplicationEntry long_one = entry_of("Handle: " + std::string(33, 'h') + "\r\n");
  long_one.name = "LONG.APP";
  std::string digest = digest_mail(BoardMail{"board@example.org", "sysop@example.org", "ZQ", 0},
                                   {{&short_one, "ABC.APP"}, {&long_one, "LONG.APP"}});
  std::string short_title = "Application from abc (ABC.APP, incomplete)";
  std::string long_title = "Application from " + std::string(33, 'h') + " (LONG.APP, incomplete)";
  ASSERT_EQ(long_title.size(), 73u);
  EXPECT_NE(digest.find("\n" + short_title + "\n" + std::string(short_title.size(), '=') + "\n"), std::string::npos)
      << digest;
  EXPECT_NE(digest.find("\n" + long_title + "\n" + std::string(72, '=') + "\n"), std::string::npos) << digest;
  EXPECT_NE(digest.find("\nSubject: ZQ: 2 new applications\n"), std::string::npos);
  EXPECT_NE(digest.find("\nDate: Thu, 01 Jan 1970 00:00:00 +0000\n"), std::string::npos) << "the time it is given";
}

}  // namespace
