#include "telnet/telnet_charset.hpp"

#include <algorithm>

#include <cctype>

#include "telnet/telnet_codes.hpp"

namespace {

std::string subnegotiation(std::uint8_t what, std::string_view text) {
  std::string out{static_cast<char>(telnet::iac), static_cast<char>(telnet::sb),
                  static_cast<char>(telnet::charset), static_cast<char>(what)};
  for (char c : text) {
    out += c;
    if (static_cast<std::uint8_t>(c) == telnet::iac) out += c;
  }
  return out + std::string{static_cast<char>(telnet::iac), static_cast<char>(telnet::se)};
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// RFC 2066's "[TTABLE]" and a version byte, which may come before the list
// of a sender that could send a translation table.
constexpr std::string_view ttable_mark = "[TTABLE]";

}  // namespace

std::optional<Charset> TelnetCharset::set_named(std::string_view name) {
  for (std::string_view utf8 : {"UTF-8", "UTF8"}) {
    if (same_name(name, utf8)) return Charset::utf8;
  }
  for (std::string_view cp437 : {"IBM437", "CP437", "437", "IBM-437", "CSPC8CODEPAGE437"}) {
    if (same_name(name, cp437)) return Charset::cp437;
  }
  return std::nullopt;
}

std::string TelnetCharset::request() {
  if (requested_) return {};
  requested_ = true;
  return subnegotiation(telnet::charset_request, ";UTF-8;IBM437;CP437;437");
}

void TelnetCharset::agree(Charset set) {
  if (agreed_) return;  // the first agreement stands
  agreed_ = set;
  news_ = true;
}

bool TelnetCharset::take_news() {
  bool news = news_;
  news_ = false;
  return news;
}

void TelnetCharset::receive(std::string_view payload, std::string& out) {
  if (payload.empty()) return;
  auto what = static_cast<std::uint8_t>(payload[0]);
  payload.remove_prefix(1);
  switch (what) {
    case telnet::charset_request: {
      // "[TTABLE]" and its version byte, when the request holds them.
      if (payload.substr(0, ttable_mark.size()) == ttable_mark)
        payload.remove_prefix(std::min(payload.size(), ttable_mark.size() + 1));
      if (payload.empty()) {
        out += subnegotiation(telnet::charset_rejected, "");
        return;
      }
      // The first character is the separator of the list after it.
      char separator = payload[0];
      payload.remove_prefix(1);
      while (!payload.empty()) {
        std::size_t end = payload.find(separator);
        std::string_view name = payload.substr(0, end);
        if (auto set = set_named(name)) {
          out += subnegotiation(telnet::charset_accepted, name);
          agree(*set);
          return;
        }
        payload.remove_prefix(end == std::string_view::npos ? payload.size() : end + 1);
      }
      out += subnegotiation(telnet::charset_rejected, "");
      return;
    }
    case telnet::charset_accepted:
      answered_ = true;
      if (auto set = set_named(payload)) agree(*set);  // a set not offered is no answer
      return;
    case telnet::charset_rejected:
      answered_ = true;
      return;
    case telnet::charset_ttable_is:
      out += subnegotiation(telnet::charset_ttable_rejected, "");
      return;
    default:
      return;  // the table's acknowledgements and anything else: nothing to do
  }
}
