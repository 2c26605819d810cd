// The sysop told of each application by mail: the real program's --notify
// hands its messages to a real mail transport's sendmail interface
// (msmtp), which sends them to an SMTP server of the test's own on the
// loopback; exactly one message an application, across runs, a failure
// and the retry after it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>

#include "support/command_run.hpp"
#include "support/pty_session.hpp"
#include "support/scripted_run.hpp"
#include "support/mail_transport.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"

namespace {

// A run of the form on pipes, as a connection's: an earlier application
// of the same stem is kept as a numbered backup.
void apply(const TempFolder& folder, const std::vector<std::string>& answers, bool whole) {
  std::string keys;
  for (const auto& text : answers) keys += text + "\r";
  ASSERT_EQ(run_redirected(folder.path(), keys + (whole ? "x" : "")).status, 0);
}

TEST(Notify, EachApplicationIsMailedOnceAcrossRunsAFailureAndItsRetry) {
  SKIP_WITHOUT(program_missing(msmtp));
  TempFolder applications;
  Mailer mailer;
  apply(applications, short_answers(), true);
  auto cut = short_answers("caf\xC3\xA9");
  apply(applications, {cut[0], cut[1], cut[2]}, false);
  // A run under way: its file locked, as the form holds it.
  applications.write("BUSY.APP", expected_file({"busy"}));
  int busy = open(applications.file("BUSY.APP").c_str(), O_RDONLY);
  ASSERT_EQ(flock(busy, LOCK_EX), 0);
  auto notify = [&] {
    return run_command(applications.path(),
                       {"--notify", ".", "--mail-to", "sysop@example.org", "--sendmail", mailer.sendmail});
  };

  auto first = notify();
  EXPECT_EQ(first.status, 0) << first.err;
  auto messages = mailer.smtp.messages();
  ASSERT_EQ(messages.size(), 2u) << first.err;
  EXPECT_EQ(mailer.smtp.recipients()[0], "<sysop@example.org>");
  std::map<std::string, std::string> by_subject;
  for (const auto& message : messages) by_subject[subject_of(message)] = message;
  ASSERT_EQ(by_subject.count("VX: Application from abc (ABC.APP)"), 1u);
  ASSERT_EQ(by_subject.count("VX: Application from caf\xC3\xA9 (CAF\xC3\xA9.APP, incomplete)"), 1u);
  const std::string& whole = by_subject["VX: Application from abc (ABC.APP)"];
  const std::string& incomplete = by_subject["VX: Application from caf\xC3\xA9 (CAF\xC3\xA9.APP, incomplete)"];
  EXPECT_NE(whole.find("\nTo: sysop@example.org\n"), std::string::npos) << whole;
  EXPECT_NE(whole.find("\nContent-Type: text/plain; charset=utf-8\n"), std::string::npos) << whole;
  EXPECT_NE(whole.find("\n\nHandle: abc\nGroups: grp\n"), std::string::npos) << whole;
  EXPECT_NE(whole.find("\nComment #3: m3\n\nThe application is complete.\nWritten "), std::string::npos) << whole;
  EXPECT_NE(incomplete.find("Subject: =?UTF-8?B?"), std::string::npos) << "a handle that is not ASCII, encoded";
  EXPECT_NE(incomplete.find("\nHandle: caf\xC3\xA9\nGroups: grp\nConsole Copier: y\n(incomplete: 3 of 18 answers)\n"),
            std::string::npos)
      << incomplete;

  auto again = notify();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(mailer.smtp.messages().size(), 2u) << "nothing told twice, nothing of a run under way";

  // The run under way ends; the mail server refuses it for now.
  close(busy);
  mailer.smtp.refuse(true);
  auto refused = notify();
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("bbsapply: BUSY.APP: not told, " + mailer.sendmail + " exited with status "),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("; the next run tells it\n"), std::string::npos) << refused.err;
  EXPECT_EQ(mailer.smtp.messages().size(), 2u);
  mailer.smtp.refuse(false);
  auto retried = notify();
  EXPECT_EQ(retried.status, 0) << retried.err;
  ASSERT_EQ(mailer.smtp.messages().size(), 3u);
  EXPECT_EQ(subject_of(mailer.smtp.messages()[2]), "VX: Application from busy (BUSY.APP, incomplete)");

  // A later caller under the name ABC: the earlier one is now a backup,
  // never told again; the new one is told.
  auto later = short_answers();
  later[1] = "later group";
  apply(applications, later, true);
  ASSERT_TRUE(applications.exists("ABC.APP.~1~"));
  auto after = notify();
  EXPECT_EQ(after.status, 0) << after.err;
  ASSERT_EQ(mailer.smtp.messages().size(), 4u);
  EXPECT_NE(mailer.smtp.messages()[3].find("\nGroups: later group\n"), std::string::npos) << mailer.smtp.messages()[3];
}

// A program that cannot be started, or that fails, leaves the application
// to the next run: nothing is noted as told.
TEST(Notify, AFailingSendmailIsSaidAndTheNextRunTellsTheApplication) {
  TempFolder applications;
  apply(applications, short_answers(), true);
  applications.write("fails", "#!/bin/sh\ncat >/dev/null\nexit 75\n");
  chmod(applications.file("fails").c_str(), 0755);
  applications.write("takes", "#!/bin/sh\ncat >> \"$(dirname \"$0\")/mailbox\"\n");
  chmod(applications.file("takes").c_str(), 0755);
  struct Case {
    std::string program;
    int status;
    std::string says;
  } const cases[] = {
      {applications.file("missing"), 1, "missing could not be started: No such file or directory"},
      {applications.file("fails"), 1, "fails exited with status 75"},
      {applications.file("takes"), 0, ""},
      {applications.file("takes"), 0, ""},
  };
  for (const auto& c : cases) {
    auto run = run_command(applications.path(), {"--notify", ".", "--mail-to", "sysop@example.org", "--sendmail", c.program});
    EXPECT_EQ(run.status, c.status) << c.program << run.err;
    if (!c.says.empty()) {
      EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
  }
  std::string mailbox = applications.read("mailbox");
  EXPECT_EQ(mailbox.find("Subject: VX: Application from abc"), mailbox.rfind("Subject: VX: Application from abc"))
      << "told once: " << mailbox;
  EXPECT_NE(mailbox.find("Subject: VX: Application from abc"), std::string::npos);
}

}  // namespace
