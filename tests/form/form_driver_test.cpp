#include "form/form_driver.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <map>

#include "board/built_in_board.hpp"
#include "file/file_errors.hpp"
#include "run/run_error.hpp"
#include "form/title_banner.hpp"
#include "support/screen_text.hpp"
#include "support/scripted_run.hpp"
#include "support/board_look.hpp"

namespace {

using std::chrono::milliseconds;

TEST(FormDriver, AFullRunWritesEighteenLinesAndEndsNormallyLeavingTheScreen) {
  ScriptedRun run;
  auto answers = short_answers("abc");
  run.answer(answers);
  run.terminal.type_after(milliseconds(300), "k");
  EXPECT_EQ(run.run().ending, RunEnding::normal);
  EXPECT_EQ(run.folder.read("ABC.APP"),
            "Handle: abc\r\nGroups: grp\r\nConsole Copier: y\r\nExperience: 5\r\n"
            "Real Name: Real Name\r\nPhone Number: 555-0100\r\nReference #1: r1\r\n"
            "Reference #2: r2\r\nReference #3: r3\r\nNewest Warez 1: w1\r\nNewest Warez 2: w2\r\n"
            "Newest Warez 3: w3\r\n#1 Thing to contribute: c1\r\n#2 Thing to contribute: c2\r\n"
            "#3 Thing to contribute: c3\r\nComment #1: m1\r\nComment #2: m2\r\nComment #3: m3\r\n");
  EXPECT_EQ(run.console.cursor_row(), 23);
  EXPECT_EQ(run.console.cursor_column(), 1);
  EXPECT_EQ(screen_text(run.console).find("*Break*"), std::string::npos);
  EXPECT_EQ(screen_text(run.console).find("Hit any key"), std::string::npos);
  EXPECT_EQ(run.console.row_text(14).substr(0, 40), "Ok, I have now made a file called ABC.AP");
}

// The board is the run's own: two runs in one process with two boards each
// show their own short name, name and sign-off.
TEST(FormDriver, EachRunShowsTheBoardItIsGiven) {
  for (const char* short_name : {"QX", "VX"}) {
    ScriptedRun run;
    if (std::string(short_name) == "QX") {
      run.board.short_name = "QX";
      run.board.name = "Elsewhere";
    }
    run.answer(short_answers());
    run.terminal.type_after(milliseconds(10), "k");
    bool label_seen = false;
    run.before_check = [&](Step, int) {
      label_seen |= screen_text(run.console).find(label_9(run.board)) != std::string::npos;
    };
    run.run();
    EXPECT_TRUE(label_seen) << short_name;
    EXPECT_EQ(run.console.row_text(15).rfind(run.board.name + " ", 0), 0u) << run.console.row_text(15);
  }
}

// No answer forges a line of the file: CR, LF and the end-of-file mark 1Ah
// are refused with a beep, typed as their glyphs (♪ ◙ →) or as control
// keys; every other glyph below 20h is a character.
TEST(FormDriver, NoAnswerForgesALineOfTheFile) {
  struct Case {
    const char* name;
    std::string typed;
    std::string stored;
    bool beeps;
  } const cases[] = {
      {"the glyphs of CR and LF", "g\xE2\x99\xAA\xE2\x97\x99Phone Number: 555-FORGED", "gPhone Number: 555-FORGED",
       true},
      {"the glyph of 1Ah", "x\xE2\x86\x92y", "xy", true},
      {"Ctrl+Z", "x\x1ay", "xy", true},
      {"other control glyphs stay characters", "\xE2\x98\xBA\xE2\x99\xA5", "\x01\x03", false},
  };
  for (const auto& c : cases) {
    ScriptedRun run;
    run.terminal.type("abc\r" + c.typed + "\r");
    run.terminal.end_input();
    run.run();
    EXPECT_EQ(run.folder.read("ABC.APP"), expected_file({"abc", c.stored})) << c.name;
    EXPECT_EQ(run.terminal.output.find('\a') != std::string::npos, c.beeps) << c.name;
  }
}

// The cursor shows only while an answer is edited: the labels are painted
// with it hidden, so that on a slow line it is not seen running across them.
TEST(FormDriver, TheCursorIsHiddenWhileTheLabelsArePainted) {
  ScriptedRun run;
  for (const auto& text : short_answers()) run.terminal.type_after(milliseconds(10), text + "\r");
  run.terminal.type_after(milliseconds(10), "k");
  run.run();
  const std::string& out = run.terminal.output;
  for (const char* piece : {"iations:", "ience:", "ences", "ade "}) {
    std::size_t label = out.find(piece);
    ASSERT_NE(label, std::string::npos) << piece;
    std::size_t hidden = out.rfind("\x1b[?25l", label);
    ASSERT_NE(hidden, std::string::npos) << piece;
    EXPECT_EQ(out.find("\x1b[?25h", hidden), out.find("\x1b[?25h", label)) << piece << ": hidden while painted";
    EXPECT_NE(out.find("\x1b[?25h", label), std::string::npos) << piece << ": shown again for the answer";
  }
}

TEST(FormDriver, TheBandAfterTheLastAnswerShowsGroups9And10) {
  ScriptedRun run;
  run.answer(short_answers());
  run.terminal.type_after(milliseconds(10), "k");
  std::vector<std::string> band;
  std::vector<int> label_colors;
  run.before_check = [&](Step, int) {
    // Caught at the step after the last answer's file line: the closing screen's clear.
    if (!band.empty() || run.console.row_text(23).substr(0, 5) != "3) m3") return;
    for (int row = 14; row <= 24; ++row) band.push_back(run.console.row_text(row).substr(0, 35));
    for (int column = 1; column <= 12; ++column) label_colors.push_back(run.console.cell(20, column).fg);
    EXPECT_EQ(run.console.cursor_row(), 24);
    EXPECT_EQ(run.console.cell(23, 4).fg, 7);
  };
  run.run();
  auto pad = [](std::string s) { return s + std::string(35 - s.size(), ' '); };
  EXPECT_EQ(band, (std::vector<std::string>{pad(""), pad(label_9()), pad("1) c1"),
                                            pad("2) c2"), pad("3) c3"), pad(""), pad("Pursuade Me!"), pad("1) m1"),
                                            pad("2) m2"), pad("3) m3"), pad("")}));
  EXPECT_EQ(label_colors, (std::vector<int>{15, 11, 3, 9, 1, 8, 8, 8, 8, 15, 11, 3}));
}

// Groups 7 and 8 as the band shows them when the input ends at the ninth
// group's first answer: each label on a row of its own, three prompted
// answers below it, an empty row between groups.
TEST(FormDriver, TheBandShowsThePromptedGroupsLabelsOnRowsOfTheirOwn) {
  ScriptedRun run;
  auto answers = short_answers();
  answers.resize(12);
  run.answer(answers);
  run.terminal.end_input();
  run.run();
  EXPECT_EQ(rows_not_showing(run.console, {{14, "1) r1"},
                                           {15, "2) r2"},
                                           {16, "3) r3"},
                                           {17, std::string(80, ' ')},
                                           {18, "Newest Warez:"},
                                           {19, "1) w1"},
                                           {20, "2) w2"},
                                           {21, "3) w3"},
                                           {22, std::string(80, ' ')},
                                           {23, label_9()},
                                           {24, "1) "}}),
            "");
  EXPECT_EQ(run.folder.read("ABC.APP"), expected_file(answers));
}

TEST(FormDriver, LabelsOfTheFirstSixGroupsStandOnEveryOtherRow) {
  ScriptedRun run;
  run.answer({"abc", "grp", "y", "5", "Real Name"});
  run.terminal.type("555");
  run.terminal.end_input();
  run.run();
  // Label 6 ended its row and scrolled the band once: each label stands one row higher.
  EXPECT_EQ(rows_not_showing(run.console, {{13, std::string(80, ' ')},
                                           {14, std::string(20, ' ')},
                                           {15, "Group Affiliations:grp"},
                                           {17, "Do You Own A Console Copier?y"},
                                           {19, "Years Experience:5"},
                                           {21, "Real Name:Real Name"},
                                           {23, "Phone Number ("},
                                           {24, "555" + std::string(77, ' ')}}),
            "");
}

// The steps a whole run with one sign-off pass makes, from the form's own
// tables: every console, keyboard and file call and the sign-off colour.
std::vector<Step> steps_of_a_whole_run() {
  std::vector<Step> steps{Step::clear_viewport};
  for (const BannerRow& row : built_in_board().banner) {
    for (std::size_t i = 0; i < row.runs.size(); ++i) {
      steps.push_back(Step::set_color);
      steps.push_back(row.ends_line && i + 1 == row.runs.size() ? Step::print_line : Step::print_text);
    }
  }
  steps.push_back(Step::set_viewport);
  const Board& board = built_in_board();
  for (const Question& group : board.questions.groups) {
    if (group.blank_before) steps.push_back(Step::print_line);
    PaintedText label = painted_label(group, board.short_name);
    for (std::size_t i = 0; i < label.size(); ++i) {
      steps.push_back(Step::set_color);
      steps.push_back(group.ends_line && i + 1 == label.size() ? Step::print_line : Step::print_text);
    }
    steps.push_back(Step::set_color);
    for (std::size_t i = 0; i < group.prompts.size(); ++i) {
      steps.push_back(Step::read_line);
      if (&group == &board.questions.groups.front() && i == 0) steps.push_back(Step::open_application_file);
      steps.push_back(Step::write_answer_line);
    }
  }
  using S = Step;
  for (Step step : {S::clear_viewport, S::set_color, S::print_text, S::set_color, S::print_text, S::set_color,
                    S::print_line, S::set_color, S::print_line, S::set_color, S::print_line, S::set_color,
                    S::print_line, S::sign_off_color, S::set_color, S::locate, S::print_line, S::set_color,
                    S::print_line, S::set_color, S::print_line, S::pause_seconds, S::poll_key, S::end_run}) {
    steps.push_back(step);
  }
  return steps;
}

TEST(FormDriver, ABreakCheckPrecedesEveryStepOfTheForm) {
  ScriptedRun run;
  run.answer(short_answers());
  run.terminal.type_after(milliseconds(10), "k");  // during the first sign-off pause
  std::vector<Step> checked;
  run.before_check = [&](Step next, int) { checked.push_back(next); };
  run.run();
  EXPECT_EQ(checked, steps_of_a_whole_run());
}

TEST(FormDriver, ABreakBeforeEveryStepEndsTheRunThere) {
  // Each step of a whole run by its name and how many of its kind came before.
  std::vector<std::pair<Step, int>> named;
  std::map<Step, int> seen;
  for (Step step : steps_of_a_whole_run()) named.emplace_back(step, seen[step]++);
  for (std::size_t k = 0; k < named.size(); k += (k < 40 ? 1 : 7)) {
    auto [at, earlier] = named[k];
    ScriptedRun run;
    run.answer(short_answers());
    run.terminal.type_after(milliseconds(10), "k");
    run.terminal.set_console(false);  // no final prompt, whose line ends would scroll the screen
    int cursor_row = 0, cursor_column = 0;
    run.before_check = [&](Step next, int earlier_of_its_kind) {
      if (next != at || earlier_of_its_kind != earlier) return;
      run.terminal.press_break();
      cursor_row = run.console.cursor_row();
      cursor_column = run.console.cursor_column();
    };
    EXPECT_EQ(run.run().ending, RunEnding::break_key) << step_name(at) << " #" << earlier;
    // Plain output wraps at the end of the row.
    ASSERT_GT(cursor_row, 0) << step_name(at) << " #" << earlier << " never came";
    std::string text = run.console.row_text(cursor_row).substr(cursor_column - 1);
    if (cursor_row < 25) text += run.console.row_text(cursor_row + 1);
    ASSERT_EQ(text.substr(0, 7), "*Break*") << step_name(at) << " #" << earlier;
  }
}

TEST(FormDriver, ABreakWhileTheSixthAnswerIsTypedKeepsTheFiveBefore) {
  ScriptedRun run;
  auto answers = short_answers();
  for (int i = 0; i < 5; ++i) run.terminal.type(answers[i] + "\r");
  run.terminal.type("555-01");
  run.terminal.type_after(milliseconds(5), "\x1c");
  run.terminal.type("typed ahead");  // discarded, does not answer the prompt
  run.terminal.type_after(milliseconds(500), "k");
  run.run();
  EXPECT_EQ(run.folder.read("ABC.APP"),
            expected_file(std::vector<std::string>(answers.begin(), answers.begin() + 5)));
  // The prompt's last line end on row 25 scrolled the whole screen, as standard output does.
  EXPECT_EQ(rows_not_showing(run.console, {{23, "555-01*Break*"}, {24, "Hit any key to return to system"}}),
            "");
  EXPECT_EQ(run.terminal.elapsed(), milliseconds(505));
}

TEST(FormDriver, AnEmptyHandleEndsWithBadFileNameBeforeTheSecondQuestion) {
  ScriptedRun run;
  run.terminal.type("\r");
  run.terminal.type_after(milliseconds(500), "k");
  run.run();
  std::string text = screen_text(run.console);
  EXPECT_NE(text.find("Bad file name in open_application_file"), std::string::npos) << text;
  EXPECT_EQ(text.find("Group"), std::string::npos);
  EXPECT_EQ(run.console.row_text(15), std::string(80, ' '));  // the line end before the message
  EXPECT_EQ(run.console.row_text(16).substr(0, 13), "Bad file name");
  EXPECT_NE(text.find("Hit any key"), std::string::npos);
  // The answer's end hid the cursor; it stands visible behind the prompt while it waits.
  std::size_t prompt = run.terminal.output.find("Hit any key to return to system");
  ASSERT_NE(prompt, std::string::npos);
  EXPECT_NE(run.terminal.output.find("\x1b[?25h", prompt), std::string::npos);
}

// A caller whose input has ended is gone: no final prompt waits for them.
TEST(FormDriver, ACallerWhoseInputEndedGetsNoFinalPrompt) {
  ScriptedRun run;
  run.terminal.type("\r");
  run.terminal.end_input();
  EXPECT_EQ(run.run().ending, RunEnding::failed);
  std::string text = screen_text(run.console);
  EXPECT_NE(text.find("Bad file name"), std::string::npos);
  EXPECT_EQ(text.find("Hit any key"), std::string::npos);
}

TEST(FormDriver, RedirectedOutputGetsNoFinalPromptAndNoWait) {
  ScriptedRun run;
  run.terminal.set_console(false);
  run.terminal.type("a.b\r");
  EXPECT_EQ(run.run().ending, RunEnding::failed);
  std::string text = screen_text(run.console);
  EXPECT_NE(text.find("Bad file name"), std::string::npos);
  EXPECT_EQ(text.find("Hit any key"), std::string::npos);
  EXPECT_EQ(run.terminal.elapsed(), milliseconds(0));
}

TEST(FormDriver, KeysFromAFileEndingEarlyEndTheRunWithEveryLineOnDisk) {
  ScriptedRun run;
  run.terminal.set_console(false);
  run.terminal.type("abc\rgroups\ry\r");
  run.terminal.end_input();
  run.run();
  EXPECT_EQ(run.folder.read("ABC.APP"), expected_file({"abc", "groups", "y"}));
  EXPECT_EQ(screen_text(run.console).find("Hit any key"), std::string::npos);
}

TEST(FormDriver, AFailureAtTheLastWriteOutIsReportedAfterTheSignOff) {
  ScriptedRun run;
  auto answers = short_answers("full");
  run.answer(answers);
  run.terminal.type_after(milliseconds(100), "k");
  run.terminal.type_after(milliseconds(500), "k");
  // A medium that takes nothing: the disk is full when the file is closed.
  struct FullDisk : FileMedium {
    void open(const std::string&) override {}
    void cut() override {}
    std::size_t write(std::string_view) override { return 0; }
    void sync() override {}
    void close() override {}
    void close_quietly() override {}
  } disk;
  FormIo io{built_in_board(), run.terminal, run.screen, run.loop, disk};
  EXPECT_EQ(run_form(io, run.console).ending, RunEnding::failed);
  // A line end, the report, a line end; then a line end and the prompt: the
  // line ends on row 25 scroll the whole screen, as standard output does.
  EXPECT_EQ(rows_not_showing(run.console, {{20, built_in_board().sign_off_bar},
                                           {22, "Disk full in close_application_file   "},
                                           {23, std::string(80, ' ')},
                                           {24, "Hit any key to return to system"}}),
            "");
}

}  // namespace

namespace {

// A medium in memory whose first write-out fails with an I/O error.
struct FailingMedium : FileMedium {
  std::string content;
  bool failed = false, closed = false;
  void open(const std::string&) override {}
  void cut() override { content.clear(); }
  std::size_t write(std::string_view bytes) override {
    if (!failed) {
      failed = true;
      throw RunError(file_error_message(EIO, FileOperation::write));
    }
    content += bytes;
    return bytes.size();
  }
  void sync() override {}
  void close() override { closed = true; }
  void close_quietly() override { closed = true; }
};

TEST(FormDriver, AFailedWriteOutLosesItsBlockAndTheFileIsStillClosed) {
  ScriptedRun run;
  auto answers = short_answers();
  for (int i = 1; i <= 3; ++i) answers[i] = std::string(200, static_cast<char>('a' + i));
  run.answer(answers);
  run.terminal.type_after(milliseconds(500), "k");
  FailingMedium medium;
  FormIo io{built_in_board(), run.terminal, run.screen, run.loop, medium};
  EXPECT_EQ(run_form(io, run.console).ending, RunEnding::failed);
  EXPECT_NE(screen_text(run.console).find("Path/File access error in write_answer_line"), std::string::npos)
      << screen_text(run.console);
  // The 512 bytes of the failed write-out are lost; the line that asked for
  // it was not handed over in full, and nothing came after it.
  EXPECT_EQ(medium.content, "");
  EXPECT_TRUE(medium.closed);
}

TEST(FormDriver, RunningOutOfMemoryAfterThreeAnswersKeepsThemOnDisk) {
  ScriptedRun run;
  run.answer(short_answers());
  run.terminal.type_after(milliseconds(500), "k");
  run.before_check = [&](Step next, int earlier) {
    if (next == Step::read_line && earlier == 3) throw std::bad_alloc();
  };
  EXPECT_EQ(run.run().ending, RunEnding::failed);
  EXPECT_NE(screen_text(run.console).find("Out of memory"), std::string::npos);
  EXPECT_EQ(run.folder.read("ABC.APP"), expected_file({"abc", "grp", "y"}));
}

}  // namespace

namespace {

TEST(FormDriver, ADoorsTimeAndIdleLimitsEndTheRunTellingTheCallerWhy) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  const std::string idle = "You have been idle too long. Your answers so far are in ABC.APP.";
  struct Case {
    const char* name;
    minutes time_left;
    std::function<void(FakeTerminal&)> caller;
    RunEnding ending;
    std::chrono::milliseconds ends_at;
    std::vector<std::string> on_disk;
    std::string told;  // on a row of its own at the end, if anything
    int bells;         // a minute before a limit
  };
  const Case cases[] = {
      {"no key for five minutes in a question", minutes(30),
       [](FakeTerminal& t) { t.type("abc\rgrp\ry\r"); }, RunEnding::idle_limit, minutes(5), {"abc", "grp", "y"},
       idle, 1},
      {"the minutes left run out while typing", minutes(2),
       [](FakeTerminal& t) {
         t.type("abc\r");
         for (int i = 0; i < 10; ++i) t.type_after(seconds(25), "grp\r");
       },
       RunEnding::time_limit, minutes(2), {"abc", "grp", "grp", "grp", "grp"},
       "Your time is up. Your answers so far are in ABC.APP.", 1},
      {"no key for five minutes at the final prompt", minutes(30),
       [](FakeTerminal& t) {
         t.type("abc\r");
         t.type_after(std::chrono::milliseconds(10), "\x1c");
       },
       RunEnding::break_key, minutes(5) + std::chrono::milliseconds(10), {"abc"}, "", 1},
      {"a caller typing steadily for longer than the idle limit", minutes(60),
       [](FakeTerminal& t) {
         for (const auto& text : short_answers()) t.type_after(minutes(2), text + "\r");
         t.type_after(minutes(2), "x");
       },
       RunEnding::normal, minutes(38), short_answers(), "", 0},
      {"no key for five minutes in the sign-off", minutes(30),
       [](FakeTerminal& t) {
         for (const auto& text : short_answers()) t.type(text + "\r");
       },
       RunEnding::idle_limit, minutes(5), short_answers(), idle, 1},
  };
  for (const auto& c : cases) {
    ScriptedRun run;
    c.caller(run.terminal);
    RunLoop loop(run.terminal, run.screen, RunLimits{c.time_left, minutes(5)});
    FormIo io{built_in_board(), run.terminal, run.screen, loop, run.medium};
    RunReport report = run_form(io, run.console);
    EXPECT_EQ(report.ending, c.ending) << c.name;
    EXPECT_NEAR(static_cast<double>(run.terminal.elapsed().count()),
                static_cast<double>(std::chrono::milliseconds(c.ends_at).count()), 600)
        << c.name;
    EXPECT_EQ(run.folder.read("ABC.APP"), expected_file(c.on_disk)) << c.name;
    EXPECT_EQ(report.answers_on_disk, c.on_disk.size()) << c.name;
    EXPECT_EQ(report.file_name, "ABC.APP") << c.name;
    std::string shown = screen_text(run.console);
    if (!c.told.empty()) {
      EXPECT_NE(shown.find("\n" + c.told), std::string::npos) << c.name << "\n" << shown;
      EXPECT_EQ(shown.find("*Break*"), std::string::npos) << c.name;
    }
    EXPECT_EQ(std::count(run.terminal.output.begin(), run.terminal.output.end(), '\a'), c.bells) << c.name;
  }
}

// Before the handle there is no file: nothing names one, to the caller or
// in the report, whatever ended the run.
TEST(FormDriver, ARunEndedBeforeTheHandleNamesNoFile) {
  using std::chrono::minutes;
  struct Case {
    const char* name;
    RunLimits limits;
    std::string typed;  // then Ctrl+\\ a moment later, when `breaks`
    bool breaks;
    RunEnding ending;
    std::string told;
  } const cases[] = {
      {"the time left runs out", RunLimits{minutes(1), {}}, "", false, RunEnding::time_limit,
       "Your time is up. No answer was written."},
      {"no key for the idle limit", RunLimits{{}, minutes(1)}, "", false, RunEnding::idle_limit,
       "You have been idle too long. No answer was written."},
      {"a break in the handle", RunLimits{}, "ab", true, RunEnding::break_key, "Enter Your Handle:ab*Break*"},
  };
  for (const auto& c : cases) {
    ScriptedRun run;
    run.terminal.set_console(false);
    run.terminal.type(c.typed);
    if (c.breaks) run.terminal.type_after(std::chrono::milliseconds(10), "\x1c");
    RunLoop loop(run.terminal, run.screen, c.limits);
    FormIo io{built_in_board(), run.terminal, run.screen, loop, run.medium};
    RunReport report = run_form(io, run.console);
    EXPECT_EQ(report.ending, c.ending) << c.name;
    EXPECT_EQ(report.file_name, "") << c.name;
    EXPECT_EQ(report.answers_on_disk, 0u) << c.name;
    std::string shown = screen_text(run.console);
    EXPECT_NE(shown.find(c.told), std::string::npos) << c.name << "\n" << shown;
    EXPECT_EQ(shown.find(".APP"), std::string::npos) << c.name << "\n" << shown;
    EXPECT_FALSE(run.folder.exists(".APP")) << c.name;
  }
}

}  // namespace

namespace {

// On a window of 24 rows a report below the band's last row scrolls the
// screen up: the answer, *Break* and the final prompt all stay in sight.
TEST(FormDriver, InA24RowWindowTheReportScrollsTheScreenUp) {
  for (int rows : {24, 25}) {
    ScriptedRun run;
    run.terminal.set_window({80, rows});
    run.answer({"abc", "grp", "y", "5", "Real Name", "555"});
    run.terminal.type("ref");
    run.terminal.type_after(std::chrono::milliseconds(10), "\x1c");
    run.terminal.type_after(std::chrono::milliseconds(500), "k");
    EXPECT_EQ(run.run().ending, RunEnding::break_key);
    int break_row = 0, prompt_row = 0;
    for (int row = 1; row <= TextConsole::rows; ++row) {
      if (run.console.row_text(row).rfind("1) ref*Break*", 0) == 0) break_row = row;
      if (run.console.row_text(row).rfind("Hit any key to return to system", 0) == 0) prompt_row = row;
    }
    EXPECT_EQ(prompt_row, break_row + 1) << rows << " rows\n" << screen_text(run.console);
    // After the key the prompt has had its line end: at 24 rows all of it is
    // on rows 1 to 24, and the screen has moved up.
    if (rows == 24) {
      EXPECT_LE(prompt_row, 23) << screen_text(run.console);
    } else {
      EXPECT_EQ(break_row, 23) << screen_text(run.console);
    }
  }
}

}  // namespace

