#include "telnet/telnet_session.hpp"

#include "telnet/telnet_codes.hpp"

#include <algorithm>

namespace {

using Side = TelnetNegotiator::Side;

// The longest terminal name kept (RFC 1091 names are at most 40), and the
// most names asked for: a client's list ends when a name repeats, and one
// that never repeats is not asked without end.
constexpr std::size_t longest_terminal_type = 40;
constexpr std::size_t most_terminal_types = 8;

// What the program takes part in. On its own side it echoes, suppresses
// go-aheads and sends 8-bit data, all asked for at the start; of the
// client it asks for no go-aheads, 8-bit data, the window size and the
// terminal type. The character set is negotiated with a client that
// offers it (RFC 2066). A timing mark is answered where it stands in the
// stream (RFC 860). Everything else, LINEMODE among it, is refused.
constexpr TelnetOption options[] = {
    {telnet::echo, Stance::ask, Stance::refuse},
    {telnet::sga, Stance::ask, Stance::ask},
    {telnet::naws, Stance::refuse, Stance::ask},
    {telnet::binary, Stance::ask, Stance::ask},
    {telnet::ttype, Stance::refuse, Stance::ask},
    {telnet::charset, Stance::accept, Stance::accept},
    {telnet::timing_mark, Stance::in_stream, Stance::refuse},
};

std::string command_bytes(std::uint8_t command) {
  return {static_cast<char>(telnet::iac), static_cast<char>(command)};
}

std::string subnegotiation_bytes(std::uint8_t option, std::uint8_t what) {
  return {static_cast<char>(telnet::iac), static_cast<char>(telnet::sb),
          static_cast<char>(option),      static_cast<char>(what),
          static_cast<char>(telnet::iac), static_cast<char>(telnet::se)};
}

}  // namespace

// One call's reading: the filter's handler, holding what this call writes to.
class TelnetSession::Reading : public TelnetFilter::Handler {
 public:
  Reading(TelnetSession& session, Clock::time_point at, std::vector<InputEvent>& events,
          std::string& replies)
      : session_(session), at_(at), events_(events), replies_(replies) {}

  void data(std::string_view bytes) override {
    if (discarding_) return;  // ahead of a Synch's data mark (RFC 854)
    if (!session_.answered_) session_.data_first_ = true;
    // Into the data event in front, or a new one (dropped if it stays empty:
    // the second half of a line end).
    if (events_.empty() || events_.back().kind != InputEvent::Kind::data) {
      events_.push_back(InputEvent::data_of({}));
    }
    session_.line_endings_.feed(bytes, at_, events_.back().bytes);
    if (events_.back().bytes.empty()) events_.pop_back();
  }
  void command(std::uint8_t command) override {
    // RFC 854's commands are the keys they stand for, at their place.
    switch (command) {
      case telnet::ip:
        events_.push_back(InputEvent::of(InputEvent::Kind::interrupt));
        break;
      case telnet::brk:
        events_.push_back(InputEvent::of(InputEvent::Kind::break_key));
        break;
      case telnet::ec:
        events_.push_back(InputEvent::of(InputEvent::Kind::erase_character));
        break;
      case telnet::el:
        events_.push_back(InputEvent::of(InputEvent::Kind::erase_line));
        break;
      case telnet::ayt:
        // Asked again and again with nothing between: one question.
        if (events_.empty() || events_.back().kind != InputEvent::Kind::are_you_there)
          events_.push_back(InputEvent::of(InputEvent::Kind::are_you_there));
        break;
      case telnet::ao:
        // What is not sent yet is dropped, and the client told where the
        // output it gets starts again: IAC DM, the DM urgent (RFC 854).
        session_.abort_ = true;
        session_.urgent_ += command_bytes(telnet::dm);
        break;
      default:
        break;  // NOP, DM, GA, a stray SE: nothing to do
    }
  }
  void negotiation(std::uint8_t verb, std::uint8_t option) override {
    session_.answered_ = true;
    if (!session_.round_trip_ && session_.opened_at_) {
      session_.round_trip_ =
          std::chrono::duration_cast<std::chrono::milliseconds>(at_ - *session_.opened_at_);
    }
    if (session_.negotiation(verb, option, replies_) == TelnetNegotiator::Heard::in_stream &&
        verb == telnet::do_) {
      events_.push_back(InputEvent::of(InputEvent::Kind::timing_mark));
    }
  }
  void subnegotiation(std::string_view payload, bool whole) override {
    session_.subnegotiation(payload, whole, events_, replies_);
  }
  void discard_data(bool discard) { discarding_ = discard; }

 private:
  bool discarding_ = false;
  TelnetSession& session_;
  Clock::time_point at_;
  std::vector<InputEvent>& events_;
  std::string& replies_;
};

TelnetSession::TelnetSession() : negotiator_(options), line_endings_(true) {}

std::string TelnetSession::opening() {
  std::string requests;
  negotiator_.open(requests);
  opened_at_ = Clock::now();
  return requests;
}

void TelnetSession::receive(std::string_view bytes, Clock::time_point at,
                            std::vector<InputEvent>& events, std::string& replies,
                            bool before_urgent_mark) {
  Reading reading(*this, at, events, replies);
  reading.discard_data(before_urgent_mark);
  filter_.feed(bytes, reading);
}

bool TelnetSession::negotiating() const {
  if (data_first_) return false;
  if (negotiator_.waiting()) return true;
  if (negotiator_.enabled(Side::theirs, telnet::naws) && !window_reported_) return true;
  return (type_asked_ && !type_given_) || charset_.awaiting();
}

bool TelnetSession::terminal_type_pending(bool agreed) const {
  if (data_first_) return false;
  if (!agreed && negotiator_.pending(Side::theirs, telnet::ttype)) return true;
  return negotiator_.enabled(Side::theirs, telnet::ttype) && !type_given_;
}

bool TelnetSession::program_echoes() const {
  // Until the client answers, the program's offer to echo stands.
  return negotiator_.enabled(Side::ours, telnet::echo) ||
         negotiator_.pending(Side::ours, telnet::echo);
}

bool TelnetSession::go_aheads_suppressed() const {
  return negotiator_.enabled(Side::ours, telnet::sga) ||
         negotiator_.pending(Side::ours, telnet::sga);
}

std::string TelnetSession::go_ahead() const {
  return negotiator_.enabled(Side::ours, telnet::sga) ? std::string() : command_bytes(telnet::ga);
}

bool TelnetSession::take_abort() {
  bool abort = abort_;
  abort_ = false;
  return abort;
}

std::string TelnetSession::take_urgent() {
  std::string urgent;
  urgent.swap(urgent_);
  return urgent;
}

std::string TelnetSession::timing_mark_answer() const {
  return {static_cast<char>(telnet::iac), static_cast<char>(telnet::will),
          static_cast<char>(telnet::timing_mark)};
}

TelnetNegotiator::Heard TelnetSession::negotiation(std::uint8_t verb, std::uint8_t option,
                                                   std::string& replies) {
  auto heard = negotiator_.receive(verb, option, replies);
  // The client agreed to give its terminal type: ask for it.
  if (option == telnet::ttype && negotiator_.take_granted(option) && !type_asked_) {
    type_asked_ = true;
    type_due_ = true;
    replies += subnegotiation_bytes(telnet::ttype, telnet::ttype_send);
  }
  if (option == telnet::ttype && !negotiator_.enabled(Side::theirs, telnet::ttype))
    type_given_ = true;
  if (option == telnet::charset) {
    // A client that offers to negotiate the character set is offered the
    // same, and once it agrees, asked for the two the program shows.
    if (negotiator_.enabled(Side::theirs, telnet::charset))
      negotiator_.ask(Side::ours, telnet::charset, true, replies);
    if (negotiator_.enabled(Side::ours, telnet::charset)) replies += charset_.request();
  }
  return heard;
}

void TelnetSession::subnegotiation(std::string_view payload, bool whole,
                                   std::vector<InputEvent>& events, std::string& replies) {
  if (payload.empty() || !whole) return;  // too long for any we read: consumed, and dropped
  auto option = static_cast<std::uint8_t>(payload[0]);
  payload.remove_prefix(1);
  if (option == telnet::charset) {
    // Either side's agreement lets the character set be negotiated.
    if (!negotiator_.enabled(Side::theirs, option) && !negotiator_.enabled(Side::ours, option))
      return;
    charset_.receive(payload, replies);
    if (charset_.take_news()) events.push_back(InputEvent::charset_of(*charset_.agreed()));
    return;
  }
  // Only what the client agreed to (or is agreeing to) report counts: a
  // report of an option it refused is dropped.
  if (!negotiator_.enabled(Side::theirs, option) && !negotiator_.pending(Side::theirs, option))
    return;
  if (option == telnet::naws) {
    if (payload.size() != 4) return;  // malformed: dropped whole
    auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(payload[i]); };
    // A side of 0 is one the client does not know (RFC 1073).
    window_ = WindowSize{at(0) << 8 | at(1), at(2) << 8 | at(3)};
    window_reported_ = true;
    events.push_back(InputEvent::window_of(window_));
  } else if (option == telnet::ttype && !payload.empty() &&
             static_cast<std::uint8_t>(payload[0]) == telnet::ttype_is) {
    // A name is taken as the answer to a request: one the program did not
    // ask for (a client streaming names) is dropped.
    if (!type_due_) return;
    type_due_ = false;
    std::string name;
    for (char c : payload.substr(1, longest_terminal_type)) {
      if (c >= ' ' && c < 0x7F) name += c;  // a name, never a control byte for the log
    }
    // RFC 1091: each SEND gives the next name of the client's list, and the
    // list has ended when a name comes again.
    bool again = name.empty() || std::find(names_.begin(), names_.end(), name) != names_.end();
    if (!again) {
      names_.push_back(name);
      events.push_back(InputEvent::terminal_type_of(name));
    }
    type_given_ = again || names_.size() >= most_terminal_types;
    if (!type_given_) {
      type_due_ = true;
      replies += subnegotiation_bytes(telnet::ttype, telnet::ttype_send);
    }
  }
}

std::string TelnetSession::frame(std::string_view bytes) const {
  if (negotiator_.enabled(Side::ours, telnet::binary)) return TelnetFilter::escape_output(bytes);
  std::string text;
  text.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    text += bytes[i];
    if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) text += '\0';
  }
  return TelnetFilter::escape_output(text);
}
