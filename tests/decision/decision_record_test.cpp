/*
 * Runs the decision record against temporary folders: a change takes a lock, hands the entries
 * read so far to a callback and writes back what the callback leaves, and a fresh reader must then
 * find the same entries. Files that break the format or the size limit must be refused by reader
 * and changer alike. Forked processes stand in for other runs, both to write at once and to meet a
 * lock already held. The escaping that keeps a text on one line is tested on its own.
 */
#include "decision/decision_record.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "file/record_file.hpp"
#include "support/temp_folder.hpp"

namespace {

using Reply = DecisionEntry::Reply;

// The inode is the one part of the file's identity that varies here, so two entries with the same
// inode belong to the same file.
DecisionEntry entry(ino_t inode, const std::string& state, const std::string& note, Reply reply = Reply::none) {
  return {{inode, 40, 1700000000, 123456789}, "A B.APP", {1800000000, state, note}, reply};
}

// Every entry is read back as written: a name with blanks, a note with a
// tab, a line end and a '%' in it, each reply mark.
TEST(DecisionRecord, EveryDecisionIsReadBackAsWritten) {
  TempFolder folder;
  const std::vector<DecisionEntry> written = {entry(1, "approved", "welcome\tback\nsoon 100%", Reply::due),
                                              entry(1, "held", "", Reply::sent), entry(2, "rejected", " x ")};
  // An empty string from change means success. The callback gets the entries themselves and may
  // replace them outright, as here.
  ASSERT_EQ(DecisionRecord::change(folder.fd(), std::chrono::milliseconds(100),
                                   [&](std::vector<DecisionEntry>& entries) { entries = written; }),
            "");
  DecisionRecord record(folder.fd());
  ASSERT_EQ(record.problem(), "");
  EXPECT_EQ(record.entries(), written);
  auto first = record.decisions_of(written[0].file);
  ASSERT_EQ(first.size(), 2u) << "both of the file's, oldest first";
  EXPECT_EQ(first[0].state, "approved");
  EXPECT_EQ(first[1].state, "held");
  // Everything but the inode equals what entry() fills in, so a lookup that skipped the inode
  // would wrongly find decisions here.
  EXPECT_TRUE(record.decisions_of({9, 40, 1700000000, 123456789}).empty());
  EXPECT_FALSE(folder.exists(std::string(DecisionRecord::file_name) + ".new"));
}

TEST(DecisionRecord, ARecordThatIsNotOursIsRefusedAndNotChanged) {
  // The first text has a wrong first line. The others have the right one and spoil a single thing
  // each: the reply mark "maybe", the state "accepted", and the tab after the name, which is
  // needed even when the note is empty.
  const std::pair<std::string, std::string> records[] = {
      {"something else\n", ".bbsapply-decisions: not a record of this program"},
      {"bbsapply decisions 1\n1 2 3 4 5 approved maybe A.APP\t\n",
       ".bbsapply-decisions: a line is not what this program writes: 1 2 3 4 5 approved maybe A.APP\t"},
      {"bbsapply decisions 1\n1 2 3 4 5 accepted none A.APP\t\n",
       ".bbsapply-decisions: a line is not what this program writes: 1 2 3 4 5 accepted none A.APP\t"},
      {"bbsapply decisions 1\n1 2 3 4 5 held none A.APP\n",
       ".bbsapply-decisions: a line is not what this program writes: 1 2 3 4 5 held none A.APP"},
  };
  for (const auto& [text, problem] : records) {
    TempFolder folder;
    folder.write(DecisionRecord::file_name, text);
    EXPECT_EQ(DecisionRecord(folder.fd()).problem(), problem);
    // The callback would add a valid entry, so the unchanged text below shows that a refused
    // record is not written over.
    EXPECT_EQ(DecisionRecord::change(folder.fd(), std::chrono::milliseconds(100),
                                     [](std::vector<DecisionEntry>& entries) { entries.push_back(entry(1, "held", "")); }),
              problem);
    EXPECT_EQ(folder.read(DecisionRecord::file_name), text) << "left as it was";
  }
}

// Writers in many processes at once, each reading, adding and writing the
// record back: every entry is kept.
TEST(DecisionRecord, ChangesMadeAtOnceAreAllKept) {
  TempFolder folder;
  constexpr int writers = 8, each = 10;
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    // Separate processes are needed to make the writers compete as separate runs do. The children
    // use the folder descriptor they inherit.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < each; ++i) {
        std::string failed = DecisionRecord::change(folder.fd(), std::chrono::milliseconds(5000),
                                                    [&](std::vector<DecisionEntry>& entries) {
                                                      // Writer and turn give each entry its own inode:
                                                      // writer 7 in its last turn adds 709.
                                                      entries.push_back(entry(static_cast<ino_t>(w * 100 + i), "held", ""));
                                                    });
        // A child must leave by _exit: returning would carry on with the parent's test run in a
        // second process, and exit would run the handlers and flush the buffers copied from the
        // parent.
        if (!failed.empty()) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Each child has to be finished before the record is counted, or entries still being written
    // would be missed. WEXITSTATUS has a meaning only after WIFEXITED, hence the order below.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // 8 writers with 10 entries each make 80; a change that read the record before another was
  // written back would lose one.
  EXPECT_EQ(DecisionRecord(folder.fd()).entries().size(), static_cast<std::size_t>(writers * each));
}

// A lock another holds is waited for a bounded time, and then said.
TEST(DecisionRecord, AHeldLockIsWaitedForABoundedTime) {
  TempFolder folder;
  // Held by the parent until the test ends, so the child cannot get the lock however long it
  // tries.
  RecordLock held(folder.fd(), DecisionRecord::file_name, std::chrono::milliseconds(100));
  ASSERT_TRUE(held.held());
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    auto start = std::chrono::steady_clock::now();
    std::string failed = DecisionRecord::change(folder.fd(), std::chrono::milliseconds(300),
                                                [](std::vector<DecisionEntry>& entries) { entries.push_back(entry(1, "held", "")); });
    auto waited = std::chrono::steady_clock::now() - start;
    // A failed expectation in the child would not reach the parent, so the verdict travels as the
    // exit status. The wait asked for is 300 ms: 250 allows for coarse timing, and 5 seconds
    // leaves room for a slow machine while still showing that the wait ends.
    _exit(failed == ".bbsapply-decisions.lock: another run holds it" && waited >= std::chrono::milliseconds(250) &&
                  waited < std::chrono::seconds(5)
              ? 0
              : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(folder.exists(DecisionRecord::file_name));
}

TEST(RecordFile, TextsAreEscapedOntoOneLineAndBack) {
  // Blanks are escaped at the ends alone: in " at ends " the inner one stays. Control bytes, 7F
  // and the percent sign are escaped too, while bytes of UTF-8 letters pass unchanged. Escaping
  // the percent sign itself is what makes the way back unambiguous.
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.APP", "plain name.APP"}, {" at ends ", "%20at ends%20"}, {"tab\there", "tab%09here"},
      {"line\r\nend", "line%0D%0Aend"},     {"100%", "100%25"},           {"\x7f", "%7F"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},       {"", ""},
  };
  for (const auto& [text, kept] : cases) {
    EXPECT_EQ(record_file::escaped(text), kept) << text;
    EXPECT_EQ(record_file::unescaped(kept), text) << kept;
  }
  EXPECT_EQ(record_file::unescaped("100%"), "100%") << "what no escape makes stays";
  EXPECT_EQ(record_file::unescaped("%zz%4"), "%zz%4");
}

}  // namespace

namespace {

// A record is a file of the folder's owner alone, of 16 MiB at the most; a
// line not of ours is named by its first 40 characters.
TEST(DecisionRecord, IsPrivateBoundedAndNamesABadLineByItsStart) {
  TempFolder folder;
  // Under this mask a file made with the usual 0666 would come out as 0644, so the 0600 below must
  // come from the record's own doing. The mask belongs to the whole process and is put back
  // afterwards.
  mode_t mask = umask(022);
  ASSERT_EQ(DecisionRecord::change(folder.fd(), std::chrono::milliseconds(100),
                                   [](std::vector<DecisionEntry>& entries) { entries.push_back(entry(1, "held", "")); }),
            "");
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat(folder.file(DecisionRecord::file_name).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  const std::size_t most = std::size_t{16} * 1024 * 1024;
  // The first line and one entry with an empty note, ending in a newline; the note can grow just
  // before that newline.
  const std::string head = DecisionRecord::text_of({entry(1, "held", "")});
  for (std::size_t size : {most, most + 1}) {
    // Taking the newline off and putting it back cancels out, so the file is exactly size bytes:
    // 16777216 is still read, 16777217 is refused.
    std::string note(size - head.size(), 'n');
    folder.write(DecisionRecord::file_name, head.substr(0, head.size() - 1) + note + "\n");
    DecisionRecord record(folder.fd());
    EXPECT_EQ(record.problem(), size == most ? "" : ".bbsapply-decisions: larger than 16 MiB") << size;
  }
  const std::string line = "this line is not one of ours, and longer than forty characters";
  folder.write(DecisionRecord::file_name, "bbsapply decisions 1\n" + line + "\n");
  EXPECT_EQ(DecisionRecord(folder.fd()).problem(),
            ".bbsapply-decisions: a line is not what this program writes: " + line.substr(0, 40));
}

// A lock that cannot be made (a link planted in its place) is said, and
// nothing is changed.
TEST(DecisionRecord, ALockThatCannotBeMadeIsSaid) {
  TempFolder folder;
  // The expected text is the system's for ELOOP, which open reports for a symbolic link when told
  // not to follow it. Following this link to a missing target would give another outcome.
  ASSERT_EQ(symlink("/nonexistent", folder.file(std::string(DecisionRecord::file_name) + ".lock").c_str()), 0);
  std::string failed = DecisionRecord::change(folder.fd(), std::chrono::milliseconds(100),
                                              [](std::vector<DecisionEntry>& entries) { entries.push_back(entry(1, "held", "")); });
  EXPECT_EQ(failed, ".bbsapply-decisions.lock: Too many levels of symbolic links");
  EXPECT_FALSE(folder.exists(DecisionRecord::file_name));
}

// What no escape makes stays as it is, however the text around it ends.
TEST(RecordFile, AnEscapeCutShortStaysAsItIs) {
  const std::string buffer = "%41";
  // The view covers "%4", but the buffer behind it goes on with '1'. Code that looked past the end
  // of the view would find %41 and return "A".
  EXPECT_EQ(record_file::unescaped(std::string_view(buffer).substr(0, 2)), "%4") << "the view ends before its second digit";
  EXPECT_EQ(record_file::unescaped("%4z"), "%4z");
  EXPECT_EQ(record_file::unescaped("%z4"), "%z4");
  EXPECT_EQ(record_file::unescaped("%"), "%");
}

}  // namespace
