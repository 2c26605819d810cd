#pragma once
#include <string>
#include <vector>

#include "board/built_in_board.hpp"
#include "file/application_file.hpp"
#include "form/form_driver.hpp"
#include "form/form_steps.hpp"
#include "file/posix_file_medium.hpp"
#include "console/screen.hpp"
#include "review/application_record.hpp"
#include "support/fake_terminal.hpp"
#include "support/temp_folder.hpp"

// A scripted terminal, the screen model and the run's loop on it, and a
// temporary folder for the application file.
struct FormRig {
  FakeTerminal terminal;
  TextConsole console;
  Screen screen{console, terminal, TerminalDialect{}};
  RunLoop loop{terminal, screen};
  TempFolder folder;
  PosixFileMedium medium{folder.fd()};
};

// One whole run of the form on the rig.
struct ScriptedRun : FormRig {
  FormSteps::CheckHook before_check;
  Board board = built_in_board();

  // The start (nothing asked: the window the terminal reports), then the form.
  RunReport run() {
    if (auto ended = loop.start(false, false)) return RunReport{*ended, {}, {}, 0};
    FormIo io{board, terminal, screen, loop, medium, before_check};
    return run_form(io, console);
  }

  // Types each answer followed by Enter.
  void answer(const std::vector<std::string>& answers) {
    for (const auto& text : answers) terminal.type(text + "\r");
  }
};

// The built-in questionnaire's eighteen file labels, written out in the
// tests rather than taken from the code under test.
const std::vector<std::string>& built_in_file_labels();
// The same as the sysop's commands read files by them (each free text,
// asked always).
const FileLabels& built_in_answers();

// Eighteen short answers, the handle first.
std::vector<std::string> short_answers(const std::string& handle = "abc");

// The file a run with these answers writes.
std::string expected_file(const std::vector<std::string>& answers);

// The form's steps on the rig, for one phase at a time.
struct StepsFixture : FormRig {
  ApplicationFile file{medium};
  FormSteps steps{console, loop, file};
};
