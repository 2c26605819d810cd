// The callers a browser used to lose, on the callers' page in Debian's
// chromium through the real websockify in front of the real program: keys
// the browser takes and a paste, the leave prompt, a phone in landscape
// and upright, a soft keyboard, a screen reader with the plain form, a
// connection dropped and called again, a board that is down, an idle or
// hidden page, a slow line.
#include <signal.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/scripted_run.hpp"
#include "support/web_page_fixture.hpp"
#include "support/web_side.hpp"

namespace {

std::vector<nlohmann::json> callers(const std::string& url, const std::string& scenario,
                                    const std::vector<std::string>& answers,
                                    const std::function<void(const nlohmann::json&)>& on_said = {}) {
  return drive({url, scenario, nlohmann::json(answers).dump()}, "callers.cjs", on_said);
}

TEST_F(WebPage, KeysTheBrowserTakesAreKeptAndAPasteIsOneAnswer) {
  auto answers = short_answers();
  auto said = callers(url, "keys", answers);
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  EXPECT_EQ(find(said, "copied"), true) << "Ctrl+C over a selection copies it";
  EXPECT_EQ(find(said, "handle"), "Enter Your Handle:zed") << "Ctrl+R, L, U and V typed nothing";
  EXPECT_EQ(find(said, "leave_asked"), "beforeunload") << dump(said);
  EXPECT_NE(find(said, "long_paste").get<std::string>().find("at most 255"), std::string::npos) << dump(said);
  answers[0] = "zed";
  answers[1] = "The Elite Crew";  // the paste's line ends made blanks
  EXPECT_EQ(folder.read("ZED.APP"), expected_file(answers));
}

TEST_F(WebPage, APhoneInLandscapeAppliesWholeWithTheKeyRow) {
  auto answers = short_answers();
  auto said = callers(url, "phone", answers);
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  auto phone = find(said, "phone");
  EXPECT_EQ(phone["keys"], true) << dump(said);
  EXPECT_EQ(phone["narrow"], false);
  EXPECT_GE(phone["size"][0].get<int>(), 80) << "80 columns by the font's size";
  EXPECT_GE(phone["size"][1].get<int>(), 25);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
}

TEST_F(WebPage, AScreenReaderGetsThePlainFormAndHearsEachLine) {
  auto answers = short_answers();
  auto said = callers(url, "reader", answers);
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  EXPECT_EQ(find(said, "first_focus"), "reader") << "the switch comes first";
  EXPECT_EQ(find(said, "screen_reader_mode"), true);
  EXPECT_EQ(find(said, "escape_bytes"), 0) << "the plain form, no escape sequence";
  // (the handle in the file has neither word erased before it)
  auto spoken = find(said, "spoken");
  ASSERT_TRUE(spoken.is_array()) << dump(said);
  int handle_said = 0;
  for (const auto& line : spoken) handle_said += line.get<std::string>() == "Enter Your Handle:";
  EXPECT_EQ(handle_said, 1) << "the prompt said once: " << spoken.dump();
  EXPECT_NE(spoken.dump().find("Ctrl+R shows the line again; the Leave button leaves."), std::string::npos)
      << "the page's own way to leave: " << spoken.dump();
  EXPECT_EQ(spoken.dump().find("Ctrl+\\\\"), std::string::npos) << spoken.dump();
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
}

// The run ends under the caller: the page says what is kept and calls
// again, and the second call applies whole.
TEST_F(WebPage, ADroppedConnectionIsShownAndCallingAgainApplies) {
  auto answers = short_answers("zed");
  auto said = callers(url, "drop", answers, [&](const nlohmann::json& line) {
    if (!line.contains("ready_to_drop")) return;
    for (pid_t run : form->runs()) kill(run, SIGTERM);
  });
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  auto dropped = find(said, "dropped");
  EXPECT_EQ(dropped["stdin"], true) << "the closed terminal takes no keys";
  EXPECT_NE(dropped["status"].get<std::string>().find("answers given so far are saved"), std::string::npos)
      << dump(said);
  EXPECT_EQ(folder.read("ZED.APP.~1~"), expected_file({"zed"})) << "the first call's answer, kept";
  EXPECT_EQ(folder.read("ZED.APP"), expected_file(answers)) << "the second call's whole application";
}

struct WebPageDown : WebPage {
  void SetUp() override {
    form_down = true;
    WebPage::SetUp();
  }
};

TEST_F(WebPageDown, ABoardThatIsDownIsSaidSo) {
  auto said = callers(url, "down", {});
  EXPECT_NE(find(said, "down").get<std::string>().find("The board cannot be reached now"), std::string::npos)
      << dump(said);
  EXPECT_EQ(find(said, "again"), true);
}

// A phone held upright: 80 columns cannot be read at its width, so the
// page offers the plain form, which fits any width, and it applies whole
// from the key row.
TEST_F(WebPage, APhoneUprightIsOfferedThePlainFormAndAppliesWithIt) {
  auto answers = short_answers();
  auto said = callers(url, "portrait", answers);
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  auto portrait = find(said, "portrait");
  EXPECT_EQ(portrait["narrow"], true) << dump(said);
  EXPECT_LT(portrait["size"][0].get<int>(), 80) << dump(said);
  auto plain = find(said, "plain_size");
  ASSERT_TRUE(plain.is_array()) << dump(said);
  EXPECT_LT(plain[0].get<int>(), 80) << "the plain form at the phone's own width";
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
}

// A tablet's soft keyboard takes most of its height: the form keeps its
// 80 x 25 above the keyboard, its font made smaller.
TEST_F(WebPage, ASoftKeyboardLeavesTheFormItsRows) {
  auto answers = short_answers();
  auto said = callers(url, "keyboard", answers);
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  auto seen = find(said, "soft_keyboard");
  EXPECT_GT(seen["before"]["bottom"].get<double>(), 400) << dump(said);
  EXPECT_LE(seen["after"]["bottom"].get<double>(), 400) << "above the keyboard: " << dump(said);
  EXPECT_GE(seen["after"]["size"][0].get<int>(), 80) << dump(said);
  EXPECT_GE(seen["after"]["size"][1].get<int>(), 25) << dump(said);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
}

// An idle page keeps its connection: past the keep-alive's period an IAC
// NOP goes to the form, which takes it as nothing, and the run goes on.
// Left in the background, the form's bell shows in the tab's title.
TEST_F(WebPage, AnIdlePageKeepsItsConnectionAndAHiddenOneShowsTheBellInItsTitle) {
  auto answers = short_answers();
  auto said = callers(url, "idle", answers);
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  auto kept = find(said, "keep_alive");
  EXPECT_GT(kept["after"].get<int>(), kept["before"].get<int>()) << dump(said);
  auto title = find(said, "hidden_title");
  EXPECT_EQ(title["rung"], "(!) " + title["board"].get<std::string>()) << "the bell, in a hidden tab's title";
  EXPECT_EQ(title["seen"], title["board"]) << "seen again: the board's title";
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers)) << "the NOP typed nothing";
}

// 400 ms each way between the proxy and the form: the first screen the
// page shows is already UTF-8, not the board's glyphs as CP437 bytes.
struct WebPageOnASlowLine : WebPage {
  void SetUp() override {
    line_delay = ms(400);
    WebPage::SetUp();
  }
};

TEST_F(WebPageOnASlowLine, TheFirstScreenIsWholeFromItsFirstByte) {
  auto answers = short_answers();
  auto said = callers(url, "slow", answers);
  ASSERT_FALSE(find(said, "ended").is_null()) << dump(said);
  auto slow = find(said, "slow");
  EXPECT_EQ(slow["utf8"], true) << dump(said);
  EXPECT_EQ(slow["replaced"], false) << dump(said);
  EXPECT_EQ(folder.read("ABC.APP"), expected_file(answers));
}

}  // namespace
