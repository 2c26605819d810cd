/*
 * Separates a telnet stream into terminal data and commands, and answers the commands as the
 * policy says. feed() runs a state machine byte by byte and keeps its state in members, so a
 * command cut between two reads continues with the next call. It hands complete requests to
 * negotiation() and complete subnegotiations to subnegotiation(); both append to `answers`, and
 * sending is left to the caller.
 */
#include "support/telnet_client.hpp"

namespace {

constexpr std::uint8_t iac = 0xFF, se = 0xF0, sb = 0xFA, will = 0xFB, wont = 0xFC, do_ = 0xFD, dont = 0xFE;
constexpr std::uint8_t naws = 31, ttype = 24, timing_mark = 6, charset = 42;

std::string subnegotiation_of(std::uint8_t option, const std::string& payload) {
  // The payload is inserted as it is, so it must not contain an FF byte, which would need
  // doubling.
  return std::string{static_cast<char>(iac), static_cast<char>(sb), static_cast<char>(option)} + payload +
         std::string{static_cast<char>(iac), static_cast<char>(se)};
}

std::string command(std::uint8_t verb, std::uint8_t option) {
  return std::string{static_cast<char>(iac), static_cast<char>(verb), static_cast<char>(option)};
}

const char* verb_name(std::uint8_t verb) {
  switch (verb) {
    case will: return "WILL";
    case wont: return "WONT";
    case do_: return "DO";
    default: return "DONT";
  }
}

}  // namespace

std::string TelnetClient::window_report(int columns, int rows) {
  std::string report{static_cast<char>(iac), static_cast<char>(sb), static_cast<char>(naws)};
  // High byte first for each side: 80 by 25 gives 0, 80, 0, 25. A width of 255 gives 0, FF, FF,
  // since a single FF would read as the start of a command.
  for (int value : {columns >> 8, columns & 0xFF, rows >> 8, rows & 0xFF}) {
    report += static_cast<char>(value);
    if (value == 0xFF) report += static_cast<char>(value);
  }
  return report + std::string{static_cast<char>(iac), static_cast<char>(se)};
}

std::string TelnetClient::feed(std::string_view bytes, std::string& answers) {
  std::string data;
  for (char c : bytes) {
    auto byte = static_cast<std::uint8_t>(c);
    // Counts the introducing IAC as well, so WILL 1 (FF FB 01) adds 3. A doubled FF has been
    // counted twice by the time it is recognised, hence the two decrements below.
    if (state_ != State::data || byte == iac) ++command_bytes_;
    switch (state_) {
      case State::data:
        if (byte == iac) {
          state_ = State::command;
        } else {
          data += c;
        }
        break;
      case State::command:
        if (byte == iac) {
          data += c;
          --command_bytes_;  // a doubled FF is data
          --command_bytes_;
          state_ = State::data;
        } else if (byte >= will && byte <= dont) {
          // The four verbs are consecutive, FB to FE, so the range test covers them and
          // verb_name() can take its default for DONT.
          verb_ = byte;
          state_ = State::option;
        } else if (byte == sb) {
          sub_.clear();
          state_ = State::sub;
        } else {
          commands_.push_back(byte == 0xF6 ? "AYT" : "command " + std::to_string(byte));
          state_ = State::data;
        }
        break;
      case State::option:
        state_ = State::data;
        // Logged before the policy is consulted, so commands() also shows requests a passive
        // client leaves unanswered.
        commands_.push_back(std::string(verb_name(verb_)) + " " + std::to_string(byte));
        negotiation(verb_, byte, answers);
        break;
      case State::sub:
        if (byte == iac) {
          state_ = State::sub_iac;
        } else {
          sub_ += c;
        }
        break;
      case State::sub_iac:
        if (byte == se) {
          state_ = State::data;
          subnegotiation(answers);
        } else {
          // After an IAC, a byte other than SE is kept and the IAC dropped, which turns a doubled
          // FF back into one.
          sub_ += c;
          state_ = State::sub;
        }
        break;
    }
  }
  return data;
}

void TelnetClient::negotiation(std::uint8_t verb, std::uint8_t option, std::string& answers) {
  if (options_.policy == Policy::passive) return;
  if (!options_.charsets.empty() && !charset_offered_) {
    charset_offered_ = true;
    // Marked as agreed at the offer, so the program's confirming DO CHARSET does not draw a second
    // WILL.
    we_will_[charset] = true;
    answers += command(will, charset);
  }
  bool accept = options_.policy != Policy::refuse_all &&
                std::find(options_.refused.begin(), options_.refused.end(), option) == options_.refused.end();
  // A timing mark is answered each time and leaves no state, so it is handled before the checks
  // that stay silent on a repeated request.
  if (verb == do_ && option == timing_mark) {
    answers += command(will, option);
    return;
  }
  switch (verb) {
    case do_:
      if (!accept) {
        answers += command(wont, option);
      } else if (!we_will_[option]) {
        // Agreement is sent only when the state changes; two sides that acknowledged each other's
        // acknowledgements could go on forever. The window report is tied to the same change, so a
        // client with NAWS negotiated before sends none here.
        we_will_[option] = true;
        answers += command(will, option);
        if (option == naws) {
          auto [columns, rows] = options_.reported_window.value_or(std::pair{options_.columns, options_.rows});
          answers += window_report(columns, rows);
        }
      }
      break;
    case dont:
      if (we_will_[option]) {
        we_will_[option] = false;
        answers += command(wont, option);
      }
      break;
    case will:
      if (!accept) {
        answers += command(dont, option);
      } else if (!we_do_[option]) {
        we_do_[option] = true;
        answers += command(do_, option);
      }
      break;
    case wont:
      if (we_do_[option]) {
        we_do_[option] = false;
        answers += command(dont, option);
      }
      break;
  }
}

void TelnetClient::subnegotiation(std::string& answers) {
  if (sub_.empty()) return;
  commands_.push_back("SB " + std::to_string(static_cast<std::uint8_t>(sub_[0])) +
                      (sub_.size() > 1 ? " " + std::to_string(static_cast<std::uint8_t>(sub_[1])) : ""));
  if (options_.policy == Policy::refuse_all || options_.policy == Policy::passive) return;
  if (static_cast<std::uint8_t>(sub_[0]) == ttype && sub_.size() == 2 && sub_[1] == 1) {
    std::string name = options_.terminal_type;
    if (!options_.terminal_types.empty()) {
      // With two names, three requests get the first, the second and the second again.
      name = options_.terminal_types[std::min(types_given_, options_.terminal_types.size() - 1)];
      ++types_given_;
    }
    answers += subnegotiation_of(ttype, std::string(1, '\0') + name);
  }
  // IAC SB CHARSET REQUEST <sep> <name> { <sep> <name> }: the first the
  // client takes, ACCEPTED, else REJECTED.
  if (static_cast<std::uint8_t>(sub_[0]) == charset && sub_.size() > 2 && sub_[1] == 1) {
    char separator = sub_[2];
    // The added separator lets the last name match like the others, and only whole names match: in
    // "UTF-8;CP437;", "CP437" is found as ";CP437;" but "UTF" is not. The client's own list
    // decides the preference.
    std::string offered = sub_.substr(3) + separator;
    for (const auto& name : options_.charsets) {
      if (offered.find(name + separator) == 0 || offered.find(separator + name + separator) != std::string::npos) {
        answers += subnegotiation_of(charset, std::string(1, '\2') + name);
        return;
      }
    }
    answers += subnegotiation_of(charset, std::string(1, '\3'));
  }
}
