/*
 * Sets up msmtp to deliver to the test's own SMTP server, and takes headers out of the messages
 * for checking. The readers work on the raw text: subject_of joins a folded header and decodes its
 * words, header_of gives the rest of a single line as it stands.
 */
#include "support/mail_transport.hpp"

#include <sys/stat.h>

namespace {

std::string base64_decoded(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (char c : text) {
    std::size_t at = digits.find(c);
    // Skips what is no base64 digit, the padding "=" included.
    if (at == std::string::npos) continue;
    value = (value << 6) | static_cast<unsigned>(at);
    bits += 6;
    // "SGk=": S and G (18, 6) give 12 bits, of which the top 8 are 72, "H"; 4 stay over, and k
    // (36) makes them 10, giving 105, "i". The mask drops bits already used.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string subject_of(const std::string& message) {
  std::size_t at = message.find("\nSubject: ");
  if (at == std::string::npos) return {};
  std::string value;
  for (std::size_t end = message.find('\n', at + 1);; end = message.find('\n', end + 1)) {
    value += message.substr(at + 1, end - at - 1);
    at = end;
    // A next line that begins with a space continues the header; the space stays in the value, the
    // line end does not.
    if (end + 1 >= message.size() || message[end + 1] != ' ') break;
  }
  value = value.substr(std::string("Subject: ").size());
  std::string decoded;
  for (std::size_t word = value.find("=?UTF-8?B?"); word != std::string::npos; word = value.find("=?UTF-8?B?", word + 1)) {
    std::size_t end = value.find("?=", word + 10);
    decoded += base64_decoded(value.substr(word + 10, end - word - 10));
  }
  return decoded.empty() ? value : decoded;
}

Mailer::Mailer() {
    // msmtp's configuration: the test's server, no authentication, no TLS.
    folder.write("msmtprc", "defaults\nauth off\ntls off\naccount default\nhost 127.0.0.1\nport " +
                                std::to_string(smtp.port()) + "\nfrom bbsapply@localhost\n");
    chmod(folder.file("msmtprc").c_str(), 0600);
    // With exec, msmtp takes the shell's place, so its exit status is the script's.
    folder.write("sendmail", "#!/bin/sh\nexec " + std::string(msmtp) + " -C " + folder.file("msmtprc") + " \"$@\"\n");
    chmod(sendmail.c_str(), 0755);
}

std::string header_of(const std::string& message, const std::string& name) {
  std::size_t at = message.find("\n" + name + ": ");
  // A header on the very first line has no line end before it, so it is looked for apart;
  // elsewhere the match starts at the line end, which is stepped over.
  if (message.rfind(name + ": ", 0) == 0) at = 0;
  else if (at != std::string::npos) ++at;
  // A match beyond the first empty line lies in the body and does not count.
  if (at == std::string::npos || at > message.find("\n\n")) return {};
  std::size_t start = at + name.size() + 2;
  return message.substr(start, message.find('\n', start) - start);
}
