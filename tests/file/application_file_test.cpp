// The application file: what reaches its medium and when, its name.
#include "file/application_file.hpp"

#include <fcntl.h>
#include <dirent.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "file/file_errors.hpp"
#include "file/posix_file_medium.hpp"
#include "run/run_error.hpp"
#include "support/application_files.hpp"
#include "support/scripted_run.hpp"
#include "support/open_interposer.hpp"
#include "support/open_watch.hpp"
#include "support/temp_folder.hpp"

namespace {

// A medium that keeps the file in memory and records every write-out.
struct RecordingMedium : FileMedium {
  std::string content;
  // The size asked for at each write-out, recorded even where less than that fitted.
  std::vector<std::size_t> write_outs;
  std::size_t room = std::string::npos;  // bytes the medium can still take
  bool opened = false, closed = false, synced = false;

  // Opening leaves the content alone and only cut() empties it, so a test can tell at which moment
  // the old file is given up.
  void open(const std::string&) override { opened = true; }
  void cut() override { content.clear(); }
  // Takes what fits and returns that count. A count below the request is the only sign of a full
  // medium; nothing is thrown from here.
  std::size_t write(std::string_view bytes) override {
    write_outs.push_back(bytes.size());
    std::size_t n = std::min(bytes.size(), room);
    content += bytes.substr(0, n);
    // npos means no limit and must not be counted down, or the room would turn into a finite
    // number.
    if (room != std::string::npos) room -= n;
    return n;
  }
  void sync() override { synced = true; }
  void close() override { closed = true; }
  // Sets the same flag as close(), so a test sees that the medium was closed but not in which way.
  void close_quietly() override { closed = true; }
};

// Labels and line ends of the 18 lines take 303 bytes, so 209 answer bytes make exactly 512, the
// most that is held back before a write-out. The 190 bytes used here make 493, which leave in one
// piece at closing.
TEST(ApplicationFile, AnApplicationOfUpTo209AnswerBytesReachesTheMediumOnlyAtClosing) {
  RecordingMedium medium;
  medium.content = "old content that is longer than anything written here ..............";
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("abc");
  file.open(answers);
  EXPECT_EQ(answers.file_stem, "abc");
  std::size_t answer_bytes = 0;
  for (std::size_t i = 0; i < built_in_file_labels().size(); ++i) {
    std::string answer(i == 0 ? 3 : 11, 'a');  // 3 + 17 * 11 = 190 bytes
    answer_bytes += answer.size();
    file.write_answer_line(built_in_file_labels()[i], answer);
  }
  ASSERT_LE(answer_bytes, 209u);
  EXPECT_TRUE(medium.write_outs.empty());
  EXPECT_EQ(medium.content.substr(0, 3), "old");  // untouched until the first write-out
  file.close();
  EXPECT_EQ(medium.write_outs, std::vector<std::size_t>{303 + answer_bytes});
  EXPECT_EQ(medium.content.size(), 303 + answer_bytes);  // replaced, not appended
  EXPECT_EQ(medium.content.substr(0, 13), "Handle: aaa\r\n");
  EXPECT_TRUE(medium.synced);
  EXPECT_TRUE(medium.closed);
}

// A full block of 512 bytes still waits in memory; it takes one more byte to send it.
TEST(ApplicationFile, The513thByteWritesOutTheFirst512) {
  RecordingMedium medium;
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("h");
  file.open(answers);
  file.write_answer_line("Handle: ", std::string(255, 'x'));  // 8 + 255 + 2 = 265
  file.write_answer_line("Groups: ", std::string(237, 'y'));  // 265 + 247 = 512
  EXPECT_TRUE(medium.write_outs.empty());
  // An empty answer still makes a line: 16 bytes of label and 2 of line end. These 18 bytes push
  // the full block out and are themselves left for the closing.
  file.write_answer_line("Console Copier: ", "");
  EXPECT_EQ(medium.write_outs, std::vector<std::size_t>{512});
  file.close();
  EXPECT_EQ(medium.write_outs, (std::vector<std::size_t>{512, 18}));
  EXPECT_EQ(medium.content.size(), 530u);
  EXPECT_EQ(medium.content.substr(512), "Console Copier: \r\n");
}

// With no answer line there is nothing to write out, yet the old content must go. Opening alone
// does not remove it, so closing has to cut the file even when it holds no bytes.
TEST(ApplicationFile, ClosingRightAfterOpeningLeavesAnExistingFileEmpty) {
  RecordingMedium medium;
  medium.content = "an earlier application";
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("abc");
  file.open(answers);
  file.close();
  EXPECT_EQ(medium.content, "");
  file.close();  // closing twice does nothing
}

TEST(ApplicationFile, AFullMediumKeepsWhatFitAndClosesAtOnce) {
  RecordingMedium medium;
  medium.room = 100;
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("abc");
  file.open(answers);
  file.write_answer_line("Handle: ", std::string(255, 'x'));
  // The first line's 265 bytes are still in memory. The second line makes 530, so a block of 512
  // is written out, only 100 bytes fit, and the short count comes back to the caller as this
  // error.
  EXPECT_EQ(message_of([&] { file.write_answer_line("Groups: ", std::string(255, 'y')); }),
            "Disk full");
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(medium.closed);
  EXPECT_EQ(medium.content.size(), 100u);
  EXPECT_NO_THROW(file.close());  // already closed: nothing happens
}

// The name the closing screen shows: the stem's own in CP437, unless the
// medium put the application under a name of its own beside another's.
TEST(ApplicationFile, TheShownNameIsTheStemsOwnOrTheOneTheMediumGaveIt) {
  // Adds only the name the medium reports; an empty one means it has none of its own to give.
  struct NamedMedium : RecordingMedium {
    std::string given;
    std::string name() const override { return given; }
  };
  // The literals are split after the escapes because B and E are hex digits and would otherwise be
  // read as part of them.
  for (const char* given : {"", "\xc3\xbc" "BER.APP", "\xc3\xbc" "BER~1.APP"}) {
    SCOPED_TRACE(given);
    NamedMedium medium;
    medium.given = given;
    ApplicationFile file(medium);
    EXPECT_EQ(file.shown_name(), "") << "no name before the handle";
    AnswerSet answers = with_handle("\x81" "ber");
    file.open(answers);
    // The medium's name is UTF-8 and the shown one CP437, so the two bytes c3 bc come back as the
    // single byte 81. Only the name with "~1" differs from what the stem gives by itself.
    EXPECT_EQ(file.shown_name(), std::string(given).find('~') == std::string::npos ? "\x81" "BER.APP" : "\x81" "BER~1.APP");
  }
}

// The dot lies within the first eight characters, so it reaches the name and is refused. The stem
// stays set after the failure, and the medium is never opened, so a bad handle leaves no file
// behind.
TEST(ApplicationFile, TheNameIsCheckedAfterTheStemIsSet) {
  RecordingMedium medium;
  ApplicationFile file(medium);
  AnswerSet answers = with_handle("a.bc");
  EXPECT_EQ(message_of([&] { file.open(answers); }), "Bad file name");
  EXPECT_EQ(answers.file_stem, "a.bc");
  EXPECT_FALSE(medium.opened);
  EXPECT_FALSE(file.is_open());
}

TEST(FileErrors, EachErrorGivesTheMessageOfTheFailureTable) {
  struct Case {
    int error_number;
    FileOperation operation;
    const char* message;
  };
  // The error number alone does not decide the message: ENOSPC is "Too many files" at opening but
  // "Disk full" at writing, and EIO changes its message in the same way.
  const Case cases[] = {
      {ENOENT, FileOperation::open, "Path not found"},
      {EACCES, FileOperation::open, "Path/File access error"},
      {EWOULDBLOCK, FileOperation::open, "Permission denied"},
      {EMFILE, FileOperation::open, "Too many files"},
      {ENOSPC, FileOperation::open, "Too many files"},
      {ENOSPC, FileOperation::write, "Disk full"},
      {EIO, FileOperation::open, "Device I/O error"},
      {EIO, FileOperation::close, "Device I/O error"},
      // A write-out that fails in a way the table does not list.
      {EIO, FileOperation::write, "Path/File access error"},
      {EUCLEAN, FileOperation::write, "Path/File access error"},
      {EUCLEAN, FileOperation::open, "Device I/O error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(file_error_message(c.error_number, c.operation), c.message) << c.error_number;
  }
}

}  // namespace
