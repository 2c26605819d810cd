#pragma once
#include <string>
#include <string_view>

// The board's texts and art as a terminal shows them (UTF-8), taken from
// where the program takes them, so that the tests follow a sysop's branding.
std::string utf8_of(std::string_view cp437_text);
// "What Would You Contribute To <short name>?", in CP437 as the model holds it.
std::string label_9();
// The sign-off name line without its surrounding blanks, "Zül Vêrn" as built.
std::string sign_off_name();
// The first stretch of glyphs of banner row 1, as a sign that the banner shows.
std::string banner_mark();
