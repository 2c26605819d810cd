/*
 * Pins down the exact text of a mail's headers and the rule for which applicant address may go
 * into one. mail_headers is given the sender, the recipient and the reply address, then the
 * subject and a time in seconds since 1970. applicant_address judges a single string, while
 * applicant_address_of first picks an answer out of a record and gives an empty string when there
 * is none to use.
 */
#include "notify/mail_headers.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include "notify/application_mail.hpp"
#include "review/application_record.hpp"

namespace {

TEST(MailHeaders, TheDateIsRfc5322InUtcWithEnglishNames) {
  EXPECT_EQ(mail_date(0), "Thu, 01 Jan 1970 00:00:00 +0000");
  // 1799059028 is 20822 whole days and 38228 seconds, which is 10 h 37 min 8 s past midnight. The
  // dates around it sit on edges: a leap day in a century year, and the last second of a day.
  EXPECT_EQ(mail_date(1799059028), "Mon, 04 Jan 2027 10:37:08 +0000");
  EXPECT_EQ(mail_date(951782400), "Tue, 29 Feb 2000 00:00:00 +0000");
  EXPECT_EQ(mail_date(1703980799), "Sat, 30 Dec 2023 23:59:59 +0000");
}

TEST(MailHeaders, EachMessageHasTheBoardsHeadersAndAnIdOfItsOwn) {
  std::string first = mail_headers({"board@example.org", "sysop@example.org", "zed@example.org"}, "Zörk: hi", 0);
  std::string second = mail_headers({"board@example.org", "sysop@example.org", ""}, "hi", 0);
  // rfind from position 0 can match nowhere but at 0, so the block must begin with these lines in
  // this order. The ö is not ASCII, which is why the subject is an encoded word.
  EXPECT_EQ(first.rfind("From: board@example.org\nTo: sysop@example.org\nReply-To: zed@example.org\n"
                        "Subject: =?UTF-8?B?",
                        0),
            0u)
      << first;
  EXPECT_NE(first.find("\nDate: Thu, 01 Jan 1970 00:00:00 +0000\nMessage-ID: <0."), std::string::npos) << first;
  EXPECT_EQ(first.substr(first.size() - 2), "\n\n") << "the headers end with their blank line";
  EXPECT_EQ(second.find("Reply-To:"), std::string::npos) << "none known, none said";
  auto id = [](const std::string& headers) {
    std::size_t at = headers.find("Message-ID: ");
    return headers.substr(at, headers.find('\n', at) - at);
  };
  // Both messages were made for time 0, so the time at the front of the id cannot be what tells
  // them apart.
  EXPECT_NE(id(first), id(second)) << "two messages in one second differ";
  // The call is given one byte less than the array holds, so the zeroed last byte ends the name
  // whatever its length.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(id(first).substr(id(first).size() - std::string(host).size() - 2), "@" + std::string(host) + ">")
      << "the host's own name: " << id(first);
}

// What a caller typed as an address goes into a header only when it is a
// plain address, local@domain.
TEST(MailHeaders, OnlyAPlainAddressOfTheApplicantIsTaken) {
  for (const char* sound : {"zed@example.org", "z.e-d+bbs@mail.example.co.uk", "a@b.cd", "o'neil@example.org"})
    EXPECT_TRUE(applicant_address(sound)) << sound;
  for (const char* unsound : {"", "zed", "zed@", "@example.org", "zed@localhost", "zed@example..org", ".zed@example.org",
                              "zed.@example.org", "z..d@example.org", "zed@-example.org", "zed@example-.org",
                              "zed@exa_mple.org", "z d@example.org", "zed@example.org\nBcc: x@example.org",
                              "Zed <zed@example.org>", "zed@example.org, all@example.org", "zed@example.org.",
                              "(zed@example.org", "zed@[example.org", "zed@example.-org", "zed@example.org-"})
    EXPECT_FALSE(applicant_address(unsound)) << unsound;
  EXPECT_TRUE(applicant_address(std::string(64, 'l') + "@example.org"));
  EXPECT_FALSE(applicant_address(std::string(65, 'l') + "@example.org"));
  EXPECT_FALSE(applicant_address("l@" + std::string(64, 'd') + ".org")) << "a label of 64";
  // The lengths add up to 2 for "l@", 3 times 64 for the full labels with their dots, and 60: 254.
  // One more 'd' makes the last label 61, still under 63, so the refusal below can come from the
  // total length alone.
  std::string longest = "l@" + std::string(63, 'd') + "." + std::string(63, 'd') + "." + std::string(63, 'd') + "." +
                        std::string(60, 'd');
  EXPECT_EQ(longest.size(), 254u);
  EXPECT_TRUE(applicant_address(longest));
  EXPECT_FALSE(applicant_address(longest + "d"));
}

// The applicant's address: the answer the board names, else the first
// e-mail answer, when it is sound.
TEST(MailHeaders, TheApplicantsAddressIsTheAnswerTheBoardNames) {
  ApplicationRecord record;
  record.answers = {{"Handle: ", "zed"}, {"E-mail: ", "first@example.org"}, {"Contact: ", "named@example.org"}};
  record.answers[1].kind = "email";
  EXPECT_EQ(applicant_address_of(record), "first@example.org");
  record.answers[2].reply_to = true;
  EXPECT_EQ(applicant_address_of(record), "named@example.org");
  // The sound e-mail answer is still in the record, so the empty result shows that an unsound
  // named answer is not replaced by another.
  record.answers[2].text = "not an address";
  EXPECT_EQ(applicant_address_of(record), "") << "the named one is not sound: none";
  record.answers[2].asked = false;
  EXPECT_EQ(applicant_address_of(record), "first@example.org") << "a label the board does not ask names nothing";
}

}  // namespace
