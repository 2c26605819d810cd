// After the mail: the real program records the sysop's decisions, runs the
// board's program for each, mails the applicant the board's reply through a
// real mail transport (msmtp, to an SMTP server of the test's own) once a
// decision, and purges what is kept past its time.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <map>
#include <thread>

#include "support/command_run.hpp"
#include "support/mail_transport.hpp"
#include "support/private_log.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"

namespace {

const std::string questions = R"(question.1.label = "Your Handle:"
question.1.answer.1 = "Handle: "
question.2.label = "Your E-mail:"
question.2.answer.1 = "E-mail: "
question.2.answer.1.kind = email
question.2.answer.1.reply_to = yes
question.3.label = "Your Phone:"
question.3.answer.1 = "Phone: "
question.3.answer.1.private = yes
list.columns = Phone, E-mail
mail.from = board@example.org
reply.approved = "Welcome to {short_name}, {handle}!\n{note}"
reply.rejected = "Sorry, {handle}: {note}"
)";

std::string board_file(const std::string& extra = "") {
  std::string text = "short_name = Zörk\nname = Testboard\ndial_number = 555-0199\n"
                     "sign_off_bar = \"══════════════\"\nsign_off_name_line = \"   Tester    \"\n";
  for (int row = 1; row <= 12; ++row)
    text += "banner." + std::to_string(row) + ".text = row\nbanner." + std::to_string(row) + ".foreground = 777\n";
  return text + questions + extra;
}

std::string application(const std::string& handle, const std::string& address) {
  return "Handle: " + handle + "\r\nE-mail: " + address + "\r\nPhone: 555-0100\r\n";
}

// The folder of applications, its board, and the mail transport.
struct Board {
  TempFolder folder;
  Mailer mailer;
  explicit Board(const std::string& extra = "") {
    folder.write("board.conf", board_file(extra));
    folder.write("ZED.APP", application("zed", "zed@example.org"));
    // A transport that takes every message and keeps none.
    folder.write("take-mail", "#!/bin/sh\ncat > /dev/null\n");
    chmod(folder.file("take-mail").c_str(), 0755);
  }
  std::string take_mail() const { return folder.file("take-mail"); }
  // A command of the sysop's on the board, without the mail's options.
  CommandRun bare(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--board", "board.conf"});
    return run_command(folder.path(), arguments);
  }
  CommandRun run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--board", "board.conf"});
    arguments.insert(arguments.end(), {"--mail-to", "sysop@example.org", "--sendmail", mailer.sendmail});
    return run_command(folder.path(), arguments);
  }
  nlohmann::json shown(const std::string& file) {
    auto shown = bare({"--show", file, "--json"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    return nlohmann::json::parse(shown.out);
  }
  // Sets a file's time of writing `days` ago.
  // Sets a file's time of writing `days` ago, and `seconds` more.
  void age(const std::string& name, int days, long seconds = 0) {
    time_t then = time(nullptr) - days * 86400L - seconds;
    timespec times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(utimensat(folder.fd(), name.c_str(), times, 0), 0);
  }
};

TEST(Decision, TheApplicantIsMailedOnceWithTheBoardsTextAndTheSysopsMailHasTheirAddress) {
  SKIP_WITHOUT(program_missing(msmtp));
  Board board;
  auto told = board.run({"--notify", "."});
  ASSERT_EQ(told.status, 0) << told.err;
  ASSERT_EQ(board.mailer.smtp.messages().size(), 1u);
  const std::string sysops = board.mailer.smtp.messages()[0];
  EXPECT_EQ(header_of(sysops, "Reply-To"), "zed@example.org") << sysops;
  EXPECT_EQ(header_of(sysops, "From"), "board@example.org");
  EXPECT_EQ(subject_of(sysops), "Zörk: Application from zed (ZED.APP)");
  EXPECT_NE(header_of(sysops, "Date"), "");
  EXPECT_EQ(header_of(sysops, "Message-ID").front(), '<');
  EXPECT_EQ(sysops.find("555-0100"), std::string::npos) << "a private answer is left out of the mail";
  EXPECT_NE(sysops.find("\nPhone: (private: left out here"), std::string::npos) << sysops;

  auto approved = board.run({"--approve", "ZED.APP", "--note", "See you online."});
  ASSERT_EQ(approved.status, 0) << approved.err;
  EXPECT_EQ(approved.out, "ZED.APP: approved\n");
  ASSERT_EQ(board.mailer.smtp.messages().size(), 2u) << approved.err;
  const std::string reply = board.mailer.smtp.messages()[1];
  EXPECT_EQ(board.mailer.smtp.recipients()[1], "<zed@example.org>");
  EXPECT_EQ(header_of(reply, "To"), "zed@example.org");
  EXPECT_EQ(header_of(reply, "Reply-To"), "sysop@example.org");
  EXPECT_EQ(subject_of(reply), "Your application to Zörk");
  EXPECT_NE(reply.find("\n\nWelcome to Zörk, zed!\nSee you online.\n"), std::string::npos) << reply;
  EXPECT_NE(header_of(reply, "Message-ID"), header_of(sysops, "Message-ID"));

  // Told once: later runs send nothing more for it.
  EXPECT_EQ(board.run({"--notify", "."}).status, 0);
  EXPECT_EQ(board.mailer.smtp.messages().size(), 2u);
  // A decision changed is another reply, and both are kept.
  auto rejected = board.run({"--reject", "ZED.APP", "--reason", "no answers"});
  ASSERT_EQ(rejected.status, 0) << rejected.err;
  ASSERT_EQ(board.mailer.smtp.messages().size(), 3u);
  EXPECT_NE(board.mailer.smtp.messages()[2].find("\n\nSorry, zed: no answers\n"), std::string::npos);
  auto json = board.shown("ZED.APP");
  EXPECT_EQ(json["state"], "rejected");
  ASSERT_EQ(json["decisions"].size(), 2u);
  EXPECT_EQ(json["decisions"][0]["state"], "approved");
  EXPECT_EQ(json["decisions"][0]["note"], "See you online.");
  EXPECT_EQ(json["decisions"][1]["note"], "no answers");
  // A state the board has no reply for mails nobody, and notes no reply.
  auto held = board.run({"--hold", "ZED.APP"});
  EXPECT_EQ(held.status, 0);
  EXPECT_EQ(held.err.find("reply"), std::string::npos) << held.err;
  EXPECT_EQ(board.mailer.smtp.messages().size(), 3u);
}

TEST(Decision, AReplyTheTransportRefusedGoesWithTheNextNotify) {
  SKIP_WITHOUT(program_missing(msmtp));
  Board board;
  board.mailer.smtp.refuse(true);
  auto approved = board.run({"--approve", "ZED.APP"});
  EXPECT_EQ(approved.status, 1) << "the decision stands, its reply did not go";
  EXPECT_NE(approved.err.find("ZED.APP: the reply is not mailed"), std::string::npos) << approved.err;
  EXPECT_EQ(board.shown("ZED.APP")["state"], "approved");
  // Meanwhile a later caller takes the name: the reply is the earlier one's.
  ASSERT_EQ(rename(board.folder.file("ZED.APP").c_str(), board.folder.file("ZED.APP.~1~").c_str()), 0);
  board.folder.write("ZED.APP", application("zed", "later@example.org"));
  board.mailer.smtp.refuse(false);
  auto retried = board.run({"--notify", "."});
  EXPECT_EQ(retried.status, 0) << retried.err;
  auto messages = board.mailer.smtp.messages();
  ASSERT_EQ(messages.size(), 2u) << "the sysop's mail of the later application, and the reply";
  EXPECT_EQ(board.mailer.smtp.recipients()[1], "<zed@example.org>");
  EXPECT_NE(messages[1].find("Welcome to Zörk, zed!"), std::string::npos);
  EXPECT_EQ(board.run({"--notify", "."}).status, 0);
  EXPECT_EQ(board.mailer.smtp.messages().size(), 2u) << "a reply goes once";
}

// A reply due whose record cannot be kept is not mailed, and said: a
// record that is not ours, a lock that cannot be made.
TEST(Decision, AReplyWhoseRecordCannotBeKeptIsNotMailed) {
  Board board;
  ASSERT_EQ(board.bare({"--approve", "ZED.APP", "--sendmail", "/bin/false"}).status, 1);
  std::string lock = board.folder.file(".bbsapply-decisions.lock");
  ASSERT_EQ(unlink(lock.c_str()), 0);  // the decision's own, made empty
  ASSERT_EQ(symlink("/nonexistent", lock.c_str()), 0);
  auto locked = board.bare({"--notify", ".", "--mail-to", "sysop@example.org", "--sendmail", board.take_mail()});
  EXPECT_EQ(locked.status, 2) << locked.err;
  EXPECT_NE(locked.err.find(".bbsapply-decisions.lock: Too many levels of symbolic links; no reply mailed"),
            std::string::npos)
      << locked.err;
  ASSERT_EQ(unlink(lock.c_str()), 0);
  board.folder.write(".bbsapply-decisions", "not ours\n");
  auto unread = board.bare({"--notify", ".", "--mail-to", "sysop@example.org", "--sendmail", board.take_mail()});
  EXPECT_EQ(unread.status, 2) << unread.err;
  EXPECT_NE(unread.err.find(".bbsapply-decisions: not a record of this program"), std::string::npos) << unread.err;
}

// An address the applicant typed that a header could not carry is never
// mailed: the decision stands, with no reply.
TEST(Decision, AnAddressThatIsNotOneIsNeverMailed) {
  SKIP_WITHOUT(program_missing(msmtp));
  Board board;
  for (const char* address : {"zed@example.org, all@example.org", "zed", "zed@localhost", "z d@example.org",
                              "zed@example.org\x1b[2J", "zed@-example.org", "zed..x@example.org"}) {
    SCOPED_TRACE(address);
    board.folder.write("ZED.APP", application("zed", address));
    auto approved = board.run({"--approve", "ZED.APP"});
    EXPECT_EQ(approved.status, 0) << approved.err;
    EXPECT_NE(approved.err.find("no reply is mailed"), std::string::npos) << approved.err;
    EXPECT_EQ(approved.err.find("no reply to the decision"), std::string::npos) << "none noted due: " << approved.err;
  }
  EXPECT_TRUE(board.mailer.smtp.messages().empty());
}

// Two sysops deciding at the same moment, on two applications and on one:
// every decision is kept, and each reply goes once however the runs
// interleave.
TEST(Decision, DecisionsMadeAtOnceAreAllKeptAndEachReplyGoesOnce) {
  Board board;
  // A transport that keeps each message it takes, a line of its own after it.
  board.folder.write("keep-mail", "#!/bin/sh\ncat >> \"$0.kept\"\necho '-- message end' >> \"$0.kept\"\n");
  chmod(board.folder.file("keep-mail").c_str(), 0755);
  for (int i = 0; i < 8; ++i)
    board.folder.write("A" + std::to_string(i) + ".APP", application("a" + std::to_string(i), "a@example.org"));
  std::vector<std::thread> sysops;
  std::vector<CommandRun> runs(16);
  for (int i = 0; i < 16; ++i) {
    sysops.emplace_back([&, i] {
      runs[i] = run_command(board.folder.path(),
                            {"--board", "board.conf", i % 2 ? "--hold" : "--reject", "A" + std::to_string(i / 2) + ".APP",
                             "--note", "n" + std::to_string(i), "--sendmail", board.folder.file("keep-mail")});
    });
  }
  for (auto& each : sysops) each.join();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(runs[i].status, 0) << i << ": " << runs[i].err;
  for (int i = 0; i < 8; ++i) {
    auto json = board.shown("A" + std::to_string(i) + ".APP");
    EXPECT_EQ(json["decisions"].size(), 2u) << json.dump();
  }
  // Eight rejections, eight replies (holding mails nobody).
  std::string kept = board.folder.read("keep-mail.kept");
  std::size_t messages = 0;
  for (std::size_t at = kept.find("-- message end"); at != std::string::npos; at = kept.find("-- message end", at + 1))
    ++messages;
  EXPECT_EQ(messages, 8u) << kept;
}

// A numbered backup is the application it was: it keeps its decisions
// and its state, and the later caller's file under the name is new.
TEST(Decision, ABackupKeepsTheStateItHad) {
  Board board;
  ASSERT_EQ(board.bare({"--approve", "ZED.APP", "--sendmail", board.take_mail()}).status, 0);
  // As a later caller's run does: the earlier file moves aside, a new one takes the name.
  ASSERT_EQ(rename(board.folder.file("ZED.APP").c_str(), board.folder.file("ZED.APP.~1~").c_str()), 0);
  board.folder.write("ZED.APP", application("zed", "zed@example.org"));
  auto listed = board.bare({"--list", ".", "--all", "--json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  std::map<std::string, std::string> states;
  for (const auto& each : nlohmann::json::parse(listed.out)) states[each["file"]] = each["state"];
  EXPECT_EQ(states["ZED.APP.~1~"], "approved");
  EXPECT_EQ(states["ZED.APP"], "new");
  EXPECT_EQ(board.shown("ZED.APP.~1~")["decisions"].size(), 1u);
}

TEST(Decision, TheBoardsProgramRunsWithTheApplicationInItsEnvironmentAndItsStatusIsSaid) {
  Board board("decision.command = printf '%s|%s|%s|%s' \"$BBSAPPLY_HANDLE\" \"$BBSAPPLY_FILE\" "
              "\"$BBSAPPLY_STATE\" \"$BBSAPPLY_NOTE\" > hook.out\n");
  auto approved = board.run({"--approve", "ZED.APP", "--note", "level 20; keep it"});
  EXPECT_EQ(approved.status, 0) << approved.err;
  EXPECT_EQ(board.folder.read("hook.out"), "zed|ZED.APP|approved|level 20; keep it");
  board.folder.write("CAFE.APP", application("caf\x82", "cafe@example.org"));  // é in code page 437
  ASSERT_EQ(board.run({"--hold", "CAFE.APP"}).status, 0);
  EXPECT_EQ(board.folder.read("hook.out"), "caf\xC3\xA9|CAFE.APP|held|") << "the handle in UTF-8";
  EXPECT_NE(approved.err.find("ZED.APP: the decision's program exited with status 0"), std::string::npos)
      << approved.err;
  // --on-decision stands in for the board's, and a failure is said.
  auto failing = board.run({"--hold", "ZED.APP", "--on-decision", "exit 3"});
  EXPECT_EQ(failing.status, 1);
  EXPECT_NE(failing.err.find("the decision's program exited with status 3"), std::string::npos) << failing.err;
  EXPECT_EQ(board.shown("ZED.APP")["state"], "held") << "the decision stands";
}

TEST(Decision, OnlyTheProgramsOwnEndedApplicationsAreDecided) {
  Board board;
  board.folder.write("NOTES.TXT", "Handle: x\r\n");
  ASSERT_EQ(symlink("ZED.APP", board.folder.file("LINK.APP").c_str()), 0);
  for (const char* file : {"NOTES.TXT", "LINK.APP", "GONE.APP"}) {
    auto refused = board.run({"--approve", file});
    EXPECT_EQ(refused.status, 2) << file;
    EXPECT_NE(refused.err.find("nothing decided"), std::string::npos) << refused.err;
  }
  EXPECT_FALSE(board.folder.exists(".bbsapply-decisions"));
}

// What the sysop's commands did, in the system log at its severity: a
// decision and a removal as information, a failing program as a warning.
TEST(Decision, EachDecisionAndRemovalIsLoggedAtItsSeverity) {
  SKIP_WITHOUT(private_namespace_missing());
  Board board;
  PrivateLog log(board.folder.path());
  auto run = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--board", "board.conf"});
    return run_command_naming_no_board(board.folder.path(), arguments, log.in_child());
  };
  auto lines = [&] {
    std::string all;
    while (auto line = log.next(std::chrono::milliseconds(500))) all += *line + "\n";
    return all;
  };
  board.age("ZED.APP", 40);  // before the decision: a file written again is another application
  EXPECT_EQ(run({"--hold", "ZED.APP", "--on-decision", "exit 3"}).status, 1);
  std::string held = lines();
  EXPECT_NE(held.find("<14>"), std::string::npos) << held;
  EXPECT_NE(held.find("decision: ZED.APP held (zed)"), std::string::npos) << held;
  EXPECT_NE(held.find("<12>"), std::string::npos) << held;
  EXPECT_NE(held.find("decision: ZED.APP: the decision's program exited with status 3"), std::string::npos) << held;
  EXPECT_EQ(run({"--purge", ".", "--older-than", "30", "--state", "held"}).status, 0);
  std::string purged = lines();
  EXPECT_NE(purged.find("<14>"), std::string::npos) << purged;
  EXPECT_NE(purged.find("purge: removed ./ZED.APP"), std::string::npos) << purged;
  // A reply the transport refuses, a warning; mailed, information.
  board.folder.write("ABC.APP", application("abc", "abc@example.org"));
  EXPECT_EQ(run({"--approve", "ABC.APP", "--sendmail", "/bin/false"}).status, 1);
  std::string refused = lines();
  EXPECT_NE(refused.find("<12>"), std::string::npos) << refused;
  EXPECT_NE(refused.find("decision: ABC.APP: the reply is not mailed, /bin/false exited with status 1"),
            std::string::npos)
      << refused;
  EXPECT_EQ(run({"--notify", ".", "--mail-to", "sysop@example.org", "--sendmail", board.take_mail()}).status, 0);
  std::string mailed = lines();
  EXPECT_NE(mailed.find("notify: ABC.APP: the approved reply mailed to abc@example.org"), std::string::npos) << mailed;
  std::size_t at = mailed.find("notify: ABC.APP: the approved reply");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(mailed.rfind("<14>", at), mailed.rfind('<', at)) << "information: " << mailed;
}

TEST(Purge, OldDecidedApplicationsGoWithTheirBackupsAndTheRestStays) {
  Board board;
  board.folder.write("OLD.APP", application("old", "old@example.org"));
  board.folder.write("OLD.APP.~1~", application("older", "older@example.org"));
  board.folder.write("NEW.APP", application("new", "new@example.org"));
  board.folder.write("HELD.APP", application("held", "held@example.org"));
  for (const char* name : {"OLD.APP", "OLD.APP.~1~", "NEW.APP", "HELD.APP", "ZED.APP"}) board.age(name, 40);
  board.age("ZED.APP", 10);  // to be decided, but not old enough
  ASSERT_EQ(board.bare({"--reject", "OLD.APP", "--sendmail", board.take_mail()}).status, 0);
  ASSERT_EQ(board.bare({"--hold", "HELD.APP"}).status, 0);
  ASSERT_EQ(board.bare({"--approve", "ZED.APP", "--sendmail", board.take_mail()}).status, 0);

  auto dry = board.bare({"--purge", ".", "--older-than", "30", "--dry-run"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_EQ(dry.out, "would remove ./OLD.APP\nwould remove ./OLD.APP.~1~\n");
  EXPECT_TRUE(board.folder.exists("OLD.APP"));

  auto purged = board.bare({"--purge", ".", "--older-than", "30"});
  EXPECT_EQ(purged.status, 0) << purged.err;
  EXPECT_EQ(purged.out, "removed ./OLD.APP\nremoved ./OLD.APP.~1~\n");
  EXPECT_FALSE(board.folder.exists("OLD.APP"));
  EXPECT_FALSE(board.folder.exists("OLD.APP.~1~"));
  for (const char* kept : {"NEW.APP", "HELD.APP", "ZED.APP"}) EXPECT_TRUE(board.folder.exists(kept)) << kept;
  EXPECT_EQ(board.folder.read(".bbsapply-decisions").find("OLD.APP"), std::string::npos)
      << "its decisions go with it";
  // Told otherwise: the held ones too.
  auto held = board.bare({"--purge", ".", "--older-than", "30", "--state", "held"});
  EXPECT_EQ(held.out, "removed ./HELD.APP\n");
  EXPECT_TRUE(board.folder.exists("NEW.APP"));
  // A day is 24 hours: an hour either side of 30 days.
  board.folder.write("EARLY.APP", application("early", "early@example.org"));
  board.folder.write("LATE.APP", application("late", "late@example.org"));
  board.age("EARLY.APP", 30, 3600);
  board.age("LATE.APP", 29, 23 * 3600);
  for (const char* name : {"EARLY.APP", "LATE.APP"})
    ASSERT_EQ(board.bare({"--reject", name, "--sendmail", board.take_mail()}).status, 0);
  EXPECT_EQ(board.bare({"--purge", ".", "--older-than", "30"}).out, "removed ./EARLY.APP\n");
  EXPECT_TRUE(board.folder.exists("LATE.APP"));
  auto nowhere = board.bare({"--purge", "nowhere", "--older-than", "30"});
  EXPECT_EQ(nowhere.status, 2);
  EXPECT_EQ(nowhere.err.rfind("bbsapply: nowhere: ", 0), 0u) << nowhere.err;
}

// The folder's lock, held by another --notify or --purge a moment, is
// waited for.
TEST(Purge, AFolderHeldAMomentIsWaitedFor) {
  Board board;
  board.age("ZED.APP", 40);
  ASSERT_EQ(board.bare({"--reject", "ZED.APP", "--sendmail", board.take_mail()}).status, 0);
  int held = open(board.folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::thread release([held] {
    usleep(500000);
    close(held);
  });
  auto purged = board.bare({"--purge", ".", "--older-than", "30"});
  release.join();
  EXPECT_EQ(purged.status, 0) << purged.err;
  EXPECT_EQ(purged.out, "removed ./ZED.APP\n");
}

TEST(Review, APrivateAnswerIsMaskedInTheListAndShownByShow) {
  Board board;
  auto list = run_command(board.folder.path(), {"--board", "board.conf", "--list", "."}, {"COLUMNS=100"});
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out.find("555-0100"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(" *** "), std::string::npos) << list.out;
  auto json = run_command(board.folder.path(), {"--board", "board.conf", "--list", ".", "--json"});
  EXPECT_EQ(nlohmann::json::parse(json.out)[0]["answers"]["Phone"], "***");
  EXPECT_EQ(run_command(board.folder.path(), {"--board", "board.conf", "--show", "ZED.APP"}).out.find("Phone: 555-0100"),
            0u + std::string("Handle: zed\nE-mail: zed@example.org\n").size());
}

// A board file with a fault stops no sysop's command that reads: each file
// is read by its own labels, and the fault is said once, where it is.
TEST(Review, ABrokenBoardFileStopsNeitherTheListNorTheShowNorTheMail) {
  SKIP_WITHOUT(program_missing(msmtp));
  Board board("reply.held = \"{who}\"\n");
  auto list = board.bare({"--list", ".", "--state", "new"});
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_NE(list.out.find("ZED.APP      zed"), std::string::npos) << list.out;
  std::size_t said = list.err.find("board.conf:");
  ASSERT_NE(said, std::string::npos) << list.err;
  EXPECT_EQ(list.err.find("board.conf:", said + 1), std::string::npos) << "said once: " << list.err;
  EXPECT_NE(list.err.find("reply.held names a mark it has not"), std::string::npos) << list.err;
  EXPECT_EQ(board.bare({"--show", "ZED.APP"}).status, 0);
  // A reply due waits for a sound board file: its text is the board's.
  board.folder.write("good.conf", board_file());
  ASSERT_EQ(run_command(board.folder.path(), {"--board", "good.conf", "--approve", "ZED.APP", "--sendmail", "/bin/false"})
                .status,
            1);
  auto told = board.run({"--notify", "."});
  EXPECT_EQ(told.status, 0) << told.err;
  EXPECT_EQ(board.mailer.smtp.messages().size(), 1u) << "the sysop's mail, and no reply";
  EXPECT_NE(told.err.find(": replies wait for a sound board file"), std::string::npos) << told.err;
  EXPECT_EQ(board.run({"--approve", "ZED.APP"}).status, 2) << "a decision needs the board's replies";
}

TEST(Notify, ADigestTellsEveryApplicationInOneMessage) {
  SKIP_WITHOUT(program_missing(msmtp));
  Board board;
  board.folder.write("ABC.APP", application("abc", "abc@example.org"));
  auto told = board.run({"--notify", ".", "--digest"});
  EXPECT_EQ(told.status, 0) << told.err;
  ASSERT_EQ(board.mailer.smtp.messages().size(), 1u);
  const std::string digest = board.mailer.smtp.messages()[0];
  EXPECT_EQ(subject_of(digest), "Zörk: 2 new applications");
  EXPECT_NE(digest.find("Application from abc (ABC.APP)\n"), std::string::npos) << digest;
  EXPECT_NE(digest.find("Application from zed (ZED.APP)\n"), std::string::npos) << digest;
  EXPECT_EQ(board.run({"--notify", ".", "--digest"}).status, 0);
  EXPECT_EQ(board.mailer.smtp.messages().size(), 1u) << "told once";
  // A record that cannot be written tells nothing more.
  board.folder.write("NEW.APP", application("new", "new@example.org"));
  ASSERT_EQ(mkdir(board.folder.file(".bbsapply-told.new").c_str(), 0700), 0);
  EXPECT_EQ(board.run({"--notify", ".", "--digest"}).status, 2);
  EXPECT_EQ(board.mailer.smtp.messages().size(), 1u);
  ASSERT_EQ(rmdir(board.folder.file(".bbsapply-told.new").c_str()), 0);
  auto listed = board.bare({"--list", ".", "--state", "told"});
  EXPECT_NE(listed.out.find("\nABC.APP "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\nZED.APP "), std::string::npos) << listed.out;
}

}  // namespace
