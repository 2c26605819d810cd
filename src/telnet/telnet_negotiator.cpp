#include "telnet/telnet_negotiator.hpp"

#include <algorithm>

#include "telnet/telnet_codes.hpp"

namespace {

using Side = TelnetNegotiator::Side;

void send(Side side, std::uint8_t option, bool enable, std::string& out) {
  std::uint8_t verb = side == Side::ours ? (enable ? telnet::will : telnet::wont)
                                         : (enable ? telnet::do_ : telnet::dont);
  out += static_cast<char>(telnet::iac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

// How many times the client may turn one option on by a request of its
// own, and how many of its requests for one option are refused before the
// rest are ignored; a real client needs one or two of either.
constexpr std::uint8_t most_enables = 16;
constexpr std::uint8_t most_refusals = 16;

}  // namespace

Stance TelnetNegotiator::stance(Side side, std::uint8_t option) const {
  for (const TelnetOption& entry : options_) {
    if (entry.code == option) return side == Side::ours ? entry.ours : entry.theirs;
  }
  return Stance::refuse;
}

void TelnetNegotiator::open(std::string& out) {
  for (const TelnetOption& entry : options_) {
    if (entry.ours == Stance::ask) ask(Side::ours, entry.code, true, out);
    if (entry.theirs == Stance::ask) ask(Side::theirs, entry.code, true, out);
  }
}

void TelnetNegotiator::ask(Side side, std::uint8_t option, bool enable, std::string& out) {
  Q& entry = q(side, option);
  State wanted = enable ? State::yes : State::no;
  State wanting = enable ? State::want_yes : State::want_no;
  State leaving = enable ? State::want_no : State::want_yes;
  if (entry.state == wanted) return;  // already so
  if (entry.state == (enable ? State::no : State::yes)) {
    entry.state = wanting;
    send(side, option, enable, out);
  } else if (entry.state == leaving) {
    entry.opposite = true;  // asked again once the pending answer has come
  } else {
    entry.opposite = false;  // pending already, and the queued opposite is withdrawn
  }
}

TelnetNegotiator::Heard TelnetNegotiator::receive(std::uint8_t verb, std::uint8_t option,
                                                  std::string& out) {
  // An option of the stream has no state: DO is answered by whoever reads
  // the stream, once everything before it is done; DONT needs no answer.
  Side side = verb == telnet::do_ || verb == telnet::dont ? Side::ours : Side::theirs;
  if (stance(side, option) == Stance::in_stream) return Heard::in_stream;
  switch (verb) {
    case telnet::will:
      receive_on(Side::theirs, option, true, out);
      break;
    case telnet::wont:
      receive_on(Side::theirs, option, false, out);
      break;
    case telnet::do_:
      receive_on(Side::ours, option, true, out);
      break;
    case telnet::dont:
      receive_on(Side::ours, option, false, out);
      break;
    default:
      break;
  }
  return Heard::negotiated;
}

// The peer says the option is (enable) or is not on, on `side`.
void TelnetNegotiator::receive_on(Side side, std::uint8_t option, bool enable, std::string& out) {
  Q& entry = q(side, option);
  Counts& count = counts(side, option);
  switch (entry.state) {
    case State::no:
      if (!enable) return;  // already off
      if ((stance(side, option) == Stance::accept || stance(side, option) == Stance::ask) &&
          count.enabled < most_enables) {
        ++count.enabled;
        entry.state = State::yes;
        send(side, option, true, out);
      } else if (count.refused < most_refusals) {
        ++count.refused;
        send(side, option, false, out);  // one refusal a request, a bounded number of them
      }
      return;
    case State::yes:
      if (enable) return;  // already on
      entry.state = State::no;
      send(side, option, false, out);  // a disable is always accepted
      return;
    case State::want_no:
      if (enable) {
        // Our "off" was answered "on": a peer at fault; no answer either way.
        entry.state = entry.opposite ? State::yes : State::no;
      } else if (entry.opposite) {
        entry.state = State::want_yes;
        send(side, option, true, out);
      } else {
        entry.state = State::no;
      }
      entry.opposite = false;
      return;
    case State::want_yes:
      if (!enable) {
        entry.state = State::no;
      } else if (entry.opposite) {
        entry.state = State::want_no;
        send(side, option, false, out);
      } else {
        entry.state = State::yes;
        if (side == Side::theirs) granted_[option] = true;
      }
      entry.opposite = false;
      return;
  }
}

bool TelnetNegotiator::enabled(Side side, std::uint8_t option) const {
  return (side == Side::ours ? ours_[option] : theirs_[option]).state == State::yes;
}

bool TelnetNegotiator::pending(Side side, std::uint8_t option) const {
  return (side == Side::ours ? ours_[option] : theirs_[option]).state == State::want_yes;
}

bool TelnetNegotiator::waiting() const {
  auto pending = [](const Q& entry) {
    return entry.state == State::want_no || entry.state == State::want_yes;
  };
  return std::any_of(ours_.begin(), ours_.end(), pending) ||
         std::any_of(theirs_.begin(), theirs_.end(), pending);
}

bool TelnetNegotiator::take_granted(std::uint8_t option) {
  bool granted = granted_[option];
  granted_[option] = false;
  return granted;
}
