#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

// What the program does with an option on one side, as a table of
// options says it (libtelnet's shape): the one place each option's rule is.
enum class Stance : std::uint8_t {
  refuse,     // refused whenever it is asked for
  accept,     // agreed to when the peer asks
  ask,        // asked for at the start, and agreed to when the peer asks
  in_stream,  // no state: answered where it stands in the stream (TIMING-MARK, RFC 860)
};
// An option and the program's stance on its own side (WILL and WONT it
// sends, DO and DONT it receives) and on the client's (DO and DONT it
// sends, WILL and WONT it receives). An option the table does not name is
// refused on both.
struct TelnetOption {
  std::uint8_t code;
  Stance ours;
  Stance theirs;
};

// Option negotiation as RFC 1143 (the Q method) has it: for each option and
// each side a state of no, yes, wanting no or wanting yes, with the opposite
// request queued behind a pending one. It never answers an acknowledgement,
// ignores a request for the state an option is already in, and refuses an
// option the program does not support. A request to turn an option off is
// always accepted (RFC 854). No peer can keep a loop going: an option the
// peer keeps turning on is agreed to a bounded number of times and refused
// after that, and a request it keeps making after refusals is refused a
// bounded number of times and then ignored. It owns no socket: what is to be
// sent is appended to `out`.
class TelnetNegotiator {
 public:
  // Our side (WILL and WONT we send, DO and DONT we receive) or the
  // client's (DO and DONT we send, WILL and WONT we receive).
  enum class Side { ours, theirs };

  // `options` is what the program takes part in; it must outlive the negotiator.
  explicit TelnetNegotiator(std::span<const TelnetOption> options) : options_(options) {}

  // The requests of the start: every option the table asks for, in its
  // order, our side before the client's.
  void open(std::string& out);
  // Asks for an option to be turned on or off.
  void ask(Side side, std::uint8_t option, bool enable, std::string& out);
  // A WILL, WONT, DO or DONT from the client: negotiated, or (for an
  // option of the stream) for the reader of the stream to answer where it
  // stands.
  enum class Heard { negotiated, in_stream };
  Heard receive(std::uint8_t verb, std::uint8_t option, std::string& out);

  bool enabled(Side side, std::uint8_t option) const;
  // A request of ours to turn the option on awaits its answer.
  bool pending(Side side, std::uint8_t option) const;
  // An answer to a request of ours has not come yet.
  bool waiting() const;
  // The option just became enabled on the client's side through a request
  // of ours (not one the client made by itself): true once.
  bool take_granted(std::uint8_t option);

  // What the table says of the option on the side.
  Stance stance(Side side, std::uint8_t option) const;

 private:
  enum class State : std::uint8_t { no, yes, want_no, want_yes };
  struct Q {
    State state = State::no;
    bool opposite = false;  // the other request queued behind the pending one
  };
  Q& q(Side side, std::uint8_t option) {
    return side == Side::ours ? ours_[option] : theirs_[option];
  }
  void receive_on(Side side, std::uint8_t option, bool enable, std::string& out);

  // What the client's own requests got, by option and side.
  struct Counts {
    std::uint8_t enabled = 0;  // turned on at its request
    std::uint8_t refused = 0;  // refused
  };
  Counts& counts(Side side, std::uint8_t option) {
    return side == Side::ours ? our_counts_[option] : their_counts_[option];
  }

  std::span<const TelnetOption> options_;
  std::array<Q, 256> ours_{};
  std::array<Q, 256> theirs_{};
  std::array<bool, 256> granted_{};
  std::array<Counts, 256> our_counts_{};
  std::array<Counts, 256> their_counts_{};
};
