/*
 * Copies a set of web files into a folder, then rewrites the title inside the copied index.html,
 * leaving the source files as they were.
 */
#include "sysop/web_page.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "console/cp437.hpp"

namespace fs = std::filesystem;

namespace {

// Builds a new string in one pass, so the ampersand that begins an escape is not escaped again.
std::string html_escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Each byte as the glyph it shows.
std::string utf8_of(const std::string& cp437_text) {
  std::string out;
  // Where char is signed, bytes from 0x80 up are negative; the cast gives the code from 128 to
  // 255.
  for (char c : cp437_text) cp437::append_utf8(out, static_cast<std::uint8_t>(c));
  return out;
}

}  // namespace

std::string installed_web_files() { return BBSAPPLY_WEB_FILES; }

std::string write_web_page(const std::string& files, const std::string& folder,
                           const Board& board) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return folder + ": " + error.message();
  // Overwriting lets the same folder be written again, and brings back the original title before
  // it is replaced.
  fs::copy(files, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
           error);
  if (error) return files + ": " + error.message();
  // The page's title: the board's short name.
  std::string page_path = folder + "/index.html";
  std::ifstream in(page_path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string page = text.str();
  std::size_t open = page.find("<title>"), close = page.find("</title>");
  // A closing tag before the opening one is refused too, since the length taken below would wrap
  // round.
  if (!in || open == std::string::npos || close == std::string::npos || close < open)
    return page_path + ": no page with a <title> here";
  // Moves past the seven characters of the tag: found at 10, the title starts at 17, and a closing
  // tag at 25 leaves 8 characters to replace.
  open += std::string("<title>").size();
  page.replace(open, close - open, html_escaped(utf8_of(board.short_name)));
  std::ofstream out(page_path, std::ios::binary | std::ios::trunc);
  out << page;
  if (!out) return page_path + ": cannot be written";
  return {};
}
