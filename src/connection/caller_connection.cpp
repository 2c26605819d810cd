#include "connection/caller_connection.hpp"

#include <algorithm>

#include "connection/signal_notices.hpp"

CallerConnection::CallerConnection(Transport& transport, LineProtocol& protocol)
    : transport_(transport), protocol_(protocol), replies_(protocol.opening()) {}

namespace {

// What a write that waits for a caller who reads nothing may hold of what
// the caller sends meanwhile: beyond it nothing more is read (the caller's
// side backs up) until the write is done.
constexpr std::size_t most_typed_held = std::size_t{64} * 1024;
constexpr std::size_t most_events_held = 1024;
constexpr std::size_t most_replies_held = std::size_t{4} * 1024;

}  // namespace

bool CallerConnection::received(std::string_view bytes, Clock::time_point at,
                                bool before_urgent_mark) {
  // What the protocol makes of the bytes may go on in the event in front
  // (more typed bytes): it counts from the size it had.
  std::size_t first = pending_.size();
  std::size_t size_before = 0;
  if (first > 0) size_before = pending_[--first].bytes.size();
  protocol_.receive(bytes, at, pending_, replies_, before_urgent_mark);
  bool typed = false;
  for (std::size_t i = first; i < pending_.size(); ++i) {
    std::size_t added = pending_[i].bytes.size() - (i == first ? size_before : 0);
    typed |= pending_[i].kind == InputEvent::Kind::data && added > 0;
    held_bytes_ += added;
  }
  // Of the window's reports only the latest counts: the earlier ones go,
  // however many a caller streams.
  auto is_window = [](const InputEvent& event) { return event.kind == InputEvent::Kind::window; };
  auto latest = std::find_if(pending_.rbegin(), pending_.rend(), is_window);
  if (latest != pending_.rend()) {
    auto kept = std::prev(latest.base());
    pending_.erase(std::remove_if(pending_.begin(), kept, is_window), kept);
  }
  return typed;
}

// Each byte read makes at most one event and one byte of typed text, and
// a reply no longer than the request it answers: what is read is no more
// than the bounds take.
std::size_t CallerConnection::room() const {
  auto left = [](std::size_t most, std::size_t held) { return most - std::min(most, held); };
  return std::min({left(most_typed_held, held_bytes_), left(most_events_held, pending_.size()),
                   left(most_replies_held, replies_.size())});
}

// What was cut from a write leaves the terminal without part of the
// screen: it is drawn again at the next present.
bool CallerConnection::output_aborted() {
  if (!protocol_.take_abort()) return false;
  pending_.push_back(InputEvent::of(InputEvent::Kind::redraw));
  return true;
}

void CallerConnection::write(std::string_view bytes) {
  // The protocol's answers first, in the same write: the start's requests
  // go out in one flight with the first screen's questions.
  std::string out;
  // Emptied before the send, since bytes received during it can add new answers.
  out.swap(replies_);
  out += protocol_.frame(bytes);
  transport_.send(out, *this);
  send_replies();
}

void CallerConnection::send_replies() {
  while (!replies_.empty() && !transport_.hung_up()) {
    std::string replies;
    replies.swap(replies_);
    transport_.send(replies, *this);
  }
  std::string urgent = protocol_.take_urgent();
  if (!urgent.empty()) transport_.send(urgent, *this, true);
}

void CallerConnection::go_ahead() {
  replies_ += protocol_.go_ahead();
  send_replies();
}

void CallerConnection::read(std::chrono::milliseconds timeout, std::vector<InputEvent>& events) {
  send_replies();  // the start's requests, when nothing was written yet
  if (pending_.empty()) transport_.receive(timeout, *this);
  protocol_.take_abort();  // nothing was being written: nothing to drop
  send_replies();
  if (notices::take_break()) pending_.push_back(InputEvent::of(InputEvent::Kind::break_key));
  if (notices::take_window_change()) pending_.push_back(InputEvent::window_of(window_size()));
  if (notices::take_redraw()) pending_.push_back(InputEvent::of(InputEvent::Kind::redraw));
  if (transport_.end_of_input() && !ended_) {
    ended_ = true;
    pending_.push_back(InputEvent::of(InputEvent::Kind::end_of_input));
  }
  for (auto& event : pending_) events.push_back(std::move(event));
  pending_.clear();
  held_bytes_ = 0;
}

WindowSize CallerConnection::window_size() {
  WindowSize reported = protocol_.reported_window();
  return reported == WindowSize{} ? transport_.system_window() : reported;
}

std::optional<std::chrono::milliseconds> CallerConnection::round_trip() const {
  if (auto shown = protocol_.round_trip()) return shown;
  return transport_.system_round_trip();
}

void CallerConnection::answer_timing_mark() {
  replies_ += protocol_.timing_mark_answer();
  send_replies();
}
