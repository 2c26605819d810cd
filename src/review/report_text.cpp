#include "review/report_text.hpp"

#include <cstdio>
#include <ctime>

#include "console/cp437.hpp"
#include "console/cp437_table.hpp"
#include "file/application_format.hpp"

namespace report_text {
namespace {

// Characters that act on a terminal or reorder what follows them rather
// than show: the C1 controls (CSI, OSC among them) and the bidirectional
// formatting characters, and the line and paragraph separators.
bool acts_instead_of_showing(char32_t ch) {
  return (ch >= 0x80 && ch <= 0x9F) || ch == 0x061C || ch == 0x200E || ch == 0x200F ||
         (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x2066 && ch <= 0x2069);
}

// "<U+202E>"
std::string code_point_text(char32_t ch) {
  char text[16];
  std::snprintf(text, sizeof text, "<U+%04X>", static_cast<unsigned>(ch));
  return text;
}

}  // namespace

// CP437 as the sysop's terminal shows it.
std::string readable(std::string_view cp437_text, bool utf8) {
  std::string out;
  for (char c : cp437_text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += '^';
      out += static_cast<char>(byte == 0x7F ? '?' : byte + '@');
    } else if (byte < 0x80) {
      out += c;
    } else if (utf8) {
      cp437::append_utf8(out, byte);
    } else {
      out += '?';
    }
  }
  return out;
}

// A file name on disk: UTF-8 as the form writes it (a name that is not
// valid UTF-8 is read as CP437), control bytes as ^X and the characters
// that would act on the sysop's terminal as <U+XXXX>.
std::string readable_name(std::string_view name, bool utf8) {
  bool valid = true;
  for (std::size_t i = 0; i < name.size() && valid;) {
    auto next = cp437::next_utf8(name, i);
    valid = next.length != 0;
    i += next.length;
  }
  if (!valid) return readable(name, utf8);
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    auto next = cp437::next_utf8(name, i);
    if (next.length == 1) {
      out += readable(name.substr(i, 1), utf8);
    } else if (acts_instead_of_showing(next.ch)) {
      out += code_point_text(next.ch);
    } else {
      out += utf8 ? std::string(name.substr(i, next.length)) : std::string("?");
    }
    i += next.length;
  }
  return out;
}

std::size_t columns_of(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return count;
}

// Cut to `width` columns with an ellipsis, then padded.
std::string cell(const std::string& text, std::size_t width, bool utf8) {
  if (columns_of(text) <= width) return text + std::string(width - columns_of(text), ' ');
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size() && shown < width - 1; ++shown) {
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<std::uint8_t>(text[i + length]) & 0xC0) == 0x80)
      ++length;
    out += text.substr(i, length);
    i += length;
  }
  return out + (utf8 ? "\xE2\x80\xA6" : "~");
}

// A time as the table (local) or the JSON (UTC) writes it.
std::string time_text(std::int64_t seconds, bool utc, const char* format) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (utc) {
    gmtime_r(&time, &parts);
  } else {
    localtime_r(&time, &parts);
  }
  char text[32];
  std::strftime(text, sizeof text, format, &parts);
  return text;
}

// A JSON string of UTF-8 text (the file name) or of CP437 text (an answer).
std::string json_string(std::string_view text, bool cp437) {
  std::string out = "\"";
  for (char c : text) {
    auto byte = static_cast<std::uint8_t>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else if (byte >= 0x80 && cp437) {
      cp437::append_utf8(out, byte);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// A label as a key: "Handle", "Phone Number", "#1 Thing to contribute".
std::string key_of(std::string_view label) {
  return std::string(application_format::label_key(label));
}

}  // namespace report_text
