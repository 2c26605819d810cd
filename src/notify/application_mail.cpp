/*
 * Builds whole mail messages as text: the headers from mail_headers, then a body whose lines are
 * cut to the length SMTP allows. One application, a digest of many and a reply to an applicant
 * share these two steps; the first two also share the subject and body made for an application.
 * The header text encoder here is called back by mail_headers for the Subject, so subjects are
 * passed on as plain UTF-8.
 */
#include "notify/application_mail.hpp"

#include <ctime>

#include "review/application_report.hpp"

namespace {

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four digits, and a short last group is filled up with "=": the single byte 41
// hex gives the values 16 and 16, so "QQ==". The casts keep bytes from 80 hex up from being
// sign-extended into the other bits.
std::string base64(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 2]);
    out += base64_digits[(value >> 18) & 63];
    out += base64_digits[(value >> 12) & 63];
    out += i + 1 < bytes.size() ? base64_digits[(value >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? base64_digits[value & 63] : '=';
  }
  return out;
}

bool plain_ascii(std::string_view text) {
  for (char c : text) {
    // Bytes from 80 hex up are refused whether char is signed (negative, so below 20 hex) or not.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The bytes a UTF-8 character starting with `lead` takes.
std::size_t character_length(char lead) {
  auto byte = static_cast<unsigned char>(lead);
  return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
}

// Local time with its offset from UTC, unlike the Date header, which is in UTC.
std::string time_text(std::int64_t seconds) {
  std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&time, &parts);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &parts);
  return text;
}

// SMTP takes lines of at most 998 bytes: a longer line (an old file's
// suspect answer) goes on in lines of its own, each after two blanks.
std::string within_line_limit(const std::string& text) {
  // With the two blanks in front, a continued line has at most 992 bytes. A line of 2000 ASCII
  // characters becomes pieces of 990, 990 and 20.
  constexpr std::size_t most = 990;
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line(text.data() + start,
                          (end == std::string::npos ? text.size() : end) - start);
    while (line.size() > most) {
      // line[cut] would open the next piece. Where it is a UTF-8 continuation byte, the cut moves
      // back to the start of its character, so no character is split over two lines.
      std::size_t cut = most;
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
      out += std::string(line.substr(0, cut)) + "\n  ";
      line.remove_prefix(cut);
    }
    out += std::string(line) + "\n";
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

}  // namespace

// Asks less than applicant_address, which also wants an "@" and a domain with a dot.
bool sound_address(std::string_view address) { return !address.empty() && plain_ascii(address); }

std::string encoded_header_text(std::string_view utf8) {
  // A line break or another control byte is not plain either, so such a text goes out encoded,
  // with no raw break in the header.
  if (plain_ascii(utf8)) return std::string(utf8);
  // 45 bytes give 60 base64 digits: with "=?UTF-8?B?" and "?=", 72.
  constexpr std::size_t most_bytes = 45;
  std::string out;
  while (!utf8.empty()) {
    // Whole characters only, as each encoded word is decoded by itself: 30 two-byte characters (60
    // bytes) go as 44 bytes, since a 23rd character would make 46, and then 16.
    std::size_t take = 0;
    while (take < utf8.size()) {
      std::size_t next = character_length(utf8[take]);
      if (take + next > most_bytes) break;
      take += next;
    }
    // A text that ends inside a character claims more bytes than are left; the count is held to
    // what there is, which remove_prefix needs.
    take = std::min(std::max<std::size_t>(take, 1), utf8.size());
    out += (out.empty() ? "" : "\n ") + std::string("=?UTF-8?B?") + base64(utf8.substr(0, take)) +
           "?=";
    utf8.remove_prefix(take);
  }
  return out;
}

namespace {

// Also the title over each application in a digest, where it is written into the body unencoded.
std::string subject_of(const ApplicationEntry& entry) {
  std::string name = shown_name(entry.name, true);
  std::string handle = shown_text(entry.record.handle(), true);
  return "Application from " + (handle.empty() ? std::string("(no handle)") : handle) + " (" +
         name + (entry.record.complete ? ")" : ", incomplete)");
}

// Every label and answer, then whether it is incomplete (as --show says).
std::string body_of(const ApplicationEntry& entry, std::string_view path) {
  std::string body = show_text(entry, true, true) + "\n";
  if (entry.record.complete) body += "The application is complete.\n";
  body += "Written " + time_text(entry.modified) + ".\n";
  body += "File: " + shown_name(path, true) + "\n";
  return body;
}

std::string board_subject(const BoardMail& mail, const std::string& subject) {
  return mail.short_name.empty() ? subject : mail.short_name + ": " + subject;
}

}  // namespace

// The last asked answer marked reply_to wins, as the first loop runs to its end; the second loop
// keeps the first e-mail answer, and only where none was marked. Answers to questions not asked do
// not count.
std::string applicant_address_of(const ApplicationRecord& record) {
  const RecordedAnswer* named = nullptr;
  for (const RecordedAnswer& each : record.answers) {
    if (each.asked && each.reply_to) named = &each;
  }
  for (const RecordedAnswer& each : record.answers) {
    if (!named && each.asked && each.kind == "email") named = &each;
  }
  if (!named) return {};
  std::string address = shown_text(named->text, true);
  // A marked answer that is no valid address gives none at all: the e-mail answers are not tried
  // in its place.
  return applicant_address(address) ? address : std::string();
}

std::string application_mail(const BoardMail& mail, const ApplicationEntry& entry,
                             std::string_view path) {
  // An empty applicant address makes mail_headers leave out Reply-To.
  MailParties parties{mail.from, mail.to, applicant_address_of(entry.record)};
  return mail_headers(parties, board_subject(mail, subject_of(entry)), mail.now) +
         within_line_limit(body_of(entry, path));
}

std::string digest_mail(const BoardMail& mail, const std::vector<ToldApplication>& applications) {
  std::string count = std::to_string(applications.size());
  std::string subject =
      count + (applications.size() == 1 ? " new application" : " new applications");
  std::string body;
  for (const ToldApplication& each : applications) {
    std::string title = subject_of(*each.entry);
    // The underline counts bytes, not glyphs, and stops at 72.
    body += title + "\n" + std::string(title.size() > 72 ? 72 : title.size(), '=') + "\n";
    body += body_of(*each.entry, each.path) + "\n";
  }
  return mail_headers({mail.from, mail.to, {}}, board_subject(mail, subject), mail.now) +
         within_line_limit(body);
}

// The subject is taken as given, without the board's short name in front.
std::string reply_mail(const BoardMail& mail, std::string_view reply_to, std::string_view subject,
                       std::string_view text) {
  std::string body(text);
  if (body.empty() || body.back() != '\n') body += '\n';
  return mail_headers({mail.from, mail.to, std::string(reply_to)}, subject, mail.now) +
         within_line_limit(body);
}
