/*
 * Writes the header block of a mail, up to and with the empty line before the body, and checks
 * whether an applicant's address may stand in Reply-To. The address check and the host name for
 * the Message-ID share one test of dotted names, given the characters allowed in each. Only the
 * subject is encoded on its way in.
 */
#include "notify/mail_headers.hpp"

#include <unistd.h>

#include <ctime>
#include <random>

#include "notify/application_mail.hpp"

namespace {

// Fixed English names, in the order of tm_wday and tm_mon, since strftime's would follow the
// locale.
constexpr const char* day_names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* month_names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// For 0 to 99 only: 7 gives "07".
std::string two_digits(int value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

bool letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 5322's atext.
bool atom_character(char c) {
  return letter_or_digit(c) ||
         std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool dot_atoms(std::string_view text, bool (*allowed)(char)) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      // i + 1 is within the text, as a dot at its end was refused above.
      if (text[i + 1] == '.') return false;
    } else if (!allowed(text[i])) {
      return false;
    }
  }
  return true;
}

bool domain_character(char c) { return letter_or_digit(c) || c == '-'; }

// The host's name as a Message-ID may hold it.
std::string host_name() {
  char name[256] = {};
  // The buffer is zeroed and its last byte held back, so the name ends in a zero byte even if it
  // was cut. A name with other characters, such as an underscore, gives "localhost".
  if (gethostname(name, sizeof name - 1) != 0 || !dot_atoms(name, domain_character))
    return "localhost";
  return name;
}

}  // namespace

// Second 0 gives "Thu, 01 Jan 1970 00:00:00 +0000".
std::string mail_date(std::int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&time, &parts);
  return std::string(day_names[parts.tm_wday]) + ", " + two_digits(parts.tm_mday) + " " +
         month_names[parts.tm_mon] + " " + std::to_string(parts.tm_year + 1900) + " " +
         two_digits(parts.tm_hour) + ":" + two_digits(parts.tm_min) + ":" +
         two_digits(parts.tm_sec) + " +0000";
}

bool applicant_address(std::string_view address) {
  std::size_t at = address.rfind('@');
  if (address.size() > 254 || at == std::string_view::npos) return false;
  std::string_view local = address.substr(0, at);
  std::string_view domain = address.substr(at + 1);
  if (local.size() > 64 || !dot_atoms(local, atom_character)) return false;
  // A domain without a dot is refused here, since dot_atoms alone would accept it.
  if (domain.find('.') == std::string_view::npos || !dot_atoms(domain, domain_character))
    return false;
  // Each label starts and ends with a letter or digit.
  for (std::size_t start = 0; start <= domain.size();) {
    // The last label ends at the domain's size, which puts start past it and ends the loop. No
    // label is empty, as dot_atoms has refused that, so end - 1 is inside the label: in "a-.org"
    // it finds the "-" and refuses.
    std::size_t end = std::min(domain.find('.', start), domain.size());
    if (domain[start] == '-' || domain[end - 1] == '-' || end - start > 63) return false;
    start = end + 1;
  }
  return true;
}

std::string mail_headers(const MailParties& parties, std::string_view subject_utf8,
                         std::int64_t now_seconds) {
  // Unique by the time, the process and a random number: two messages of
  // one run in one second differ by the last.
  std::random_device random;
  // Two draws of 32 bits each fill the 64 bits.
  unsigned long long mark = (static_cast<unsigned long long>(random()) << 32) | random();
  std::string id = std::to_string(now_seconds) + "." + std::to_string(getpid()) + "." +
                   std::to_string(mark) + ".bbsapply@" + host_name();
  // The addresses are written as they are, so they must hold no line break.
  std::string headers = "From: " + parties.from + "\n";
  headers += "To: " + parties.to + "\n";
  if (!parties.reply_to.empty()) headers += "Reply-To: " + parties.reply_to + "\n";
  headers += "Subject: " + encoded_header_text(subject_utf8) + "\n";
  headers += "Date: " + mail_date(now_seconds) + "\n";
  headers += "Message-ID: <" + id + ">\n";
  headers += "MIME-Version: 1.0\n";
  headers += "Content-Type: text/plain; charset=utf-8\n";
  // The body follows as raw UTF-8, neither base64 nor quoted-printable.
  headers += "Content-Transfer-Encoding: 8bit\n";
  headers += "Auto-Submitted: auto-generated\n";
  // The empty line ends the headers; callers append the body directly to it.
  return headers + "\n";
}
