/*
 * Turns the bytes read into one data event, or none when no text is left.
 */
#include "connection/plain_line.hpp"

void PlainLine::receive(std::string_view bytes, Clock::time_point at,
                        std::vector<InputEvent>& events, std::string&, bool) {
  std::string data;
  line_endings_.feed(bytes, at, data);
  if (!data.empty()) events.push_back(InputEvent::data_of(std::move(data)));
}
