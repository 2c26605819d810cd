/*
 * Builds the one line a run leaves in the system log and sends it to a local log socket.
 * door_log_line and start_failure_line both open with place_text and pass outside text through
 * escaped, so control bytes cannot break the line up. send_to_system_log then adds priority, time
 * and process number, trying a datagram socket first and a stream socket if the log turns out to
 * be one.
 */
#include "door/door_log.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "file/descriptor.hpp"
#include "file/file_name_check.hpp"

namespace {

constexpr int facility_user = 1;

// Control bytes and backslashes as \xNN, and bytes 80 to FF too unless
// `utf8` keeps them (text already in UTF-8).
std::string escaped(std::string_view text, bool utf8 = false) {
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, as \x5C, so that a typed "\x1B" cannot be taken for a real
    // escape byte.
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8) || c == '\\') {
      // Backslash, x, two digits and the closing NUL: five bytes. The unsigned byte keeps %02X to
      // two digits.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

const char* ending_text(RunEnding ending) {
  switch (ending) {
    case RunEnding::normal:
      return "completed";
    case RunEnding::break_key:
      return "break";
    case RunEnding::hang_up:
      return "hang-up";
    case RunEnding::time_limit:
      return "time limit";
    case RunEnding::idle_limit:
      return "idle limit";
    case RunEnding::failed:
      return "failed";
  }
  return "";
}

// Parts that are empty leave no stray comma: "door.sys" and "web page" on node 3 give "node 3
// (door.sys, web page): ", and with all of them empty it is "node 3: ".
std::string place_text(const LogPlace& place) {
  std::string text = "node " + (place.node_known ? std::to_string(place.node) : "?");
  std::string where = place.drop_file;
  for (const std::string* more : {&place.via, &place.peer}) {
    if (!more->empty()) where += (where.empty() ? "" : ", ") + *more;
  }
  if (!where.empty()) text += " (" + escaped(where) + ")";
  return text + ": ";
}

}  // namespace

DoorLogLine door_log_line(const LogPlace& place, const RunReport& report, std::string_view caller) {
  // An ending added to RunEnding later is logged as a warning unless it is named here.
  int severity = report.ending == RunEnding::normal   ? 6
                 : report.ending == RunEnding::failed ? 3
                                                      : 4;
  std::string text = place_text(place);
  // The file by its name on disk, as the sysop's --list shows it.
  text += report.file_name.empty() ? "no file" : escaped(disk_file_name(report.file_name), true);
  text += ": ";
  text += ending_text(report.ending);
  if (!report.detail.empty()) text += " (" + escaped(report.detail) + ")";
  // A caller gone before any file was made gives "no file: hang-up, 0 answers in the file"; only
  // exactly 1 takes the singular.
  text += ", " + std::to_string(report.answers_on_disk) +
          (report.answers_on_disk == 1 ? " answer" : " answers") + " in the file";
  if (!caller.empty()) text += " (" + escaped(caller) + ")";
  return {severity, text};
}

DoorLogLine start_failure_line(const LogPlace& place, std::string_view problem) {
  return {3, place_text(place) + "cannot start: " + escaped(problem)};
}

bool send_to_system_log(const DoorLogLine& line, const std::string& socket_path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its closing NUL must both fit in sun_path; the copy below takes size() + 1 bytes.
  if (socket_path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%b %e %H:%M:%S", &local);
  // The priority is facility times 8 plus severity: a warning gives 1 * 8 + 4, so "<12>".
  std::string datagram = "<" + std::to_string(facility_user * 8 + line.severity) + ">" + stamp +
                         " bbsapply[" + std::to_string(getpid()) + "]: " + line.text;

  for (int type : {SOCK_DGRAM, SOCK_STREAM}) {
    Descriptor fd{socket(AF_UNIX, type | SOCK_CLOEXEC, 0)};
    if (!fd) return false;
    // A stream keeps no message boundaries, so there a line feed ends the entry; a datagram is an
    // entry by itself.
    std::string bytes = type == SOCK_STREAM ? datagram + '\n' : datagram;
    // MSG_NOSIGNAL turns a log that has closed its end into an error instead of a SIGPIPE that
    // would end the process. A partial send does not count as sent.
    bool sent =
        connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(bytes.size());
    // Saved at once, before a later call can change errno; it is looked at only when sending
    // failed.
    int error_number = errno;
    if (sent) return true;
    if (error_number != EPROTOTYPE) return false;  // a stream log socket: try that way
  }
  return false;
}
