#pragma once
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "terminal/terminal_device.hpp"

// A scripted terminal: input arrives in the chunks given, each after its
// delay in virtual time; time moves only while a read waits. Everything
// written is kept.
class FakeTerminal : public TerminalDevice {
 public:
  void type(std::string bytes) { type_after(std::chrono::milliseconds(0), std::move(bytes)); }
  void type_after(std::chrono::milliseconds delay, std::string bytes) {
    input_.push_back({delay, {InputEvent::data_of(std::move(bytes))}});
  }
  // Any events (a telnet command's key, a timing mark), after `delay`, in line with the input.
  void send_after(std::chrono::milliseconds delay, std::vector<InputEvent> events) {
    input_.push_back({delay, std::move(events)});
  }
  void press_break() { break_ = true; }
  // After `delay`, in line with the input, the client stops (or starts)
  // letting the program echo, or suppressing go-aheads: a telnet client
  // that turns to sending whole lines.
  void set_echo_after(std::chrono::milliseconds delay, bool program_echoes, bool suppresses_go_aheads) {
    input_.push_back({delay, {}, [=, this] {
                        echoes_ = program_echoes;
                        go_aheads_suppressed_ = suppresses_go_aheads;
                      }});
  }
  // A telnet client's terminal type on its way: the client agreed to tell
  // it (or may yet), and after `delay` tells these names, the last one
  // held (an MTTS declaration, say).
  void tell_types_after(std::chrono::milliseconds delay, std::vector<std::string> names, bool agreed = true) {
    type_pending_ = true;
    type_agreed_ = agreed;
    std::vector<InputEvent> events;
    for (auto& name : names) events.push_back(InputEvent::terminal_type_of(std::move(name)));
    input_.push_back({delay, std::move(events), [this] { type_pending_ = false; }});
  }
  bool terminal_type_pending(bool agreed) const override { return type_pending_ && (type_agreed_ || !agreed); }
  bool program_echoes() const override { return echoes_; }
  bool go_aheads_suppressed() const override { return go_aheads_suppressed_; }
  // The window changes to `size` after `delay`, in line with the input.
  void resize_after(std::chrono::milliseconds delay, WindowSize size = {80, 25}) {
    input_.push_back({delay, {InputEvent::window_of(size)}});
  }
  void end_input() { end_after_input_ = true; }
  void hang_up() { hung_up_ = true; }
  void set_console(bool console) { console_ = console; }
  // The window as reported at the start.
  void set_window(WindowSize size) { window_ = size; }
  WindowSize window_size() override { return window_; }
  void set_round_trip(std::chrono::milliseconds round_trip) { round_trip_ = round_trip; }
  std::optional<std::chrono::milliseconds> round_trip() const override { return round_trip_; }
  void answer_timing_mark() override { output += "<timing mark>"; }
  // A Go Ahead told to the caller: where the output stood at each.
  void go_ahead() override { go_aheads.push_back(output.size()); }
  std::vector<std::size_t> go_aheads;
  // The connection's answers to its opening are due until `time` has passed.
  void negotiate_until(std::chrono::milliseconds time) { negotiating_until_ = time; }
  bool negotiating() const override { return elapsed() < negotiating_until_; }
  // The client answers nothing and types nothing until `time` has passed.
  void stay_silent_until(std::chrono::milliseconds time) { silent_until_ = time; }
  bool silent() const override { return elapsed() < silent_until_; }

  void write(std::string_view bytes) override {
    output += bytes;
    write_times.push_back(elapsed());
    ++writes_;
  }
  std::vector<std::chrono::milliseconds> write_times;  // each write's, in virtual time
  int writes() const { return writes_; }
  void read(std::chrono::milliseconds timeout, std::vector<InputEvent>& events) override;
  int reads = 0;  // every read asked of it
  // Whether, after a read, it says more may wait (as a line whose read
  // filled its buffer does); by default it cannot tell, and says yes.
  void tell_more_waiting(bool more) { more_waiting_ = more; }
  bool more_waiting() const override { return more_waiting_; }
  Clock::time_point now() const override { return now_; }
  bool hung_up() const override { return hung_up_; }
  bool is_console() const override { return console_; }

  std::string output;
  std::chrono::milliseconds elapsed() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - Clock::time_point{});
  }

 private:
  struct Chunk {
    std::chrono::milliseconds delay;
    std::vector<InputEvent> events;
    std::function<void()> then = {};  // what changes on the line as it comes
  };
  std::deque<Chunk> input_;
  Clock::time_point now_{};
  bool break_ = false;
  WindowSize window_{};
  std::optional<std::chrono::milliseconds> round_trip_;
  std::chrono::milliseconds negotiating_until_{0};
  std::chrono::milliseconds silent_until_{0};
  bool end_after_input_ = false;
  bool end_told_ = false;
  bool hung_up_ = false;
  bool console_ = true;
  bool echoes_ = true;
  bool type_pending_ = false;
  bool type_agreed_ = true;
  bool go_aheads_suppressed_ = true;
  int writes_ = 0;
  int reads_after_end_ = 0;
  bool more_waiting_ = true;
  int reads_at_the_same_time_ = 0;  // reads in a row that found nothing and took no time
};
