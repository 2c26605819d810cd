#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/loopback_port.hpp"
#include "support/pty_session.hpp"
#include "support/private_log.hpp"
#include "support/recording_relay.hpp"
#include "support/scripted_run.hpp"
#include "support/temp_folder.hpp"
#include "support/test_needs.hpp"
#include "support/web_side.hpp"

// The page written for the test board, the form's port for web callers,
// and websockify in front of it: what a sysop's machine runs.
struct WebPage : ::testing::Test {
  using ms = std::chrono::milliseconds;
  TempFolder folder;
  PrivateLog log{folder.path()};
  std::optional<FormPort> form;
  Child proxy;
  std::string url;
  bool form_down = false;  // set before SetUp: websockify carries to no form
  ms line_delay{0};        // set before SetUp: each way between websockify and the form
  std::optional<RecordingRelay> slow_line;

  void SetUp() override {
    SKIP_WITHOUT(browser_missing());
    SKIP_WITHOUT(private_namespace_missing());
    // The page, titled with the board's short name.
    std::string page = folder.file("page");
    auto written = run_redirected(folder.path(), "", ms(5000),
                                  {"--web-page", page, "--web-files", BBSAPPLY_SOURCE_DIR "/web"});
    ASSERT_EQ(written.status, 0) << written.output;
    form.emplace(folder.path(), log.in_child());
    int web_port = free_port();
    // A port that nothing listens on, for a board that is down.
    int form_port = form_down ? free_port() : form->port();
    if (line_delay.count() > 0) form_port = slow_line.emplace(form_port, line_delay).port();
    proxy = start_proxy(page, web_port, form_port, folder.file("websockify.log"));
    ASSERT_TRUE(wait_listening(web_port)) << TempFolder::read_file(folder.file("websockify.log"));
    url = "http://127.0.0.1:" + std::to_string(web_port) + "/";
  }
};

