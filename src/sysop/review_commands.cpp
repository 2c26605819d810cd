/*
 * Two commands that read applications, add what the folder's records say of them, and print the
 * result. Output goes to standard output and problems go through note, so a listing can be piped
 * without them. Listing walks the files twice, first for the name column's width and then to read
 * and write the rows. In both commands the standing is filled in after the file is read and before
 * the entry is formatted.
 */
#include "sysop/review_commands.hpp"

#include <fcntl.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "run/sysop_note.hpp"

#include "review/application_folder.hpp"
#include "review/application_report.hpp"
#include "review/list_writer.hpp"
#include "sysop/application_standing.hpp"

namespace {

bool utf8_locale() {
  // A C program starts in the "C" locale, so the environment's must be set before the codeset is
  // asked for.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Written by length, so a percent sign or a zero byte in the text goes out as it is.
void say(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void note(const std::string& text) { note_to_sysop(text); }

// The terminal's width as the shell says it, else 80.
std::size_t terminal_width() {
  const char* columns = std::getenv("COLUMNS");
  if (!columns) return 80;
  char* end = nullptr;
  long width = std::strtol(columns, &end, 10);
  // The whole value must be a number from 40 to 1000: "120" gives 120, while an empty value,
  // "120x" and "20" all give 80.
  return end != columns && *end == '\0' && width >= 40 && width <= 1000
             ? static_cast<std::size_t>(width)
             : 80;
}

}  // namespace

int list_command(const std::string& folder, bool backups, bool json, const FileLabels& labels,
                 const std::vector<std::string>& columns, const std::vector<std::string>& states) {
  ApplicationFolder applications(folder, backups, labels);
  if (!applications.problem().empty()) {
    note(applications.problem());
    return 2;
  }
  Descriptor folder_fd{open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  ApplicationStanding standing(folder_fd.get());
  for (const std::string& problem : standing.problems())
    note(std::string(folder).append("/").append(problem).append(
        ": each application is listed as new"));
  // Decided from the file's identity alone, so files in other states are never opened for reading
  // here.
  auto wanted = [&](const ApplicationFolder::File& file) {
    return states.empty() || std::find(states.begin(), states.end(),
                                       standing.state_of(file.identity())) != states.end();
  };
  // A row as each file is read: however large the folder, one application
  // is held at a time.
  bool utf8 = utf8_locale();
  std::size_t file_width = 0;
  // The width must be known before the first row goes out. Only names are measured, so a file that
  // later proves unreadable still counts towards it.
  for (const auto& file : applications.files()) {
    if (wanted(file)) file_width = std::max(file_width, name_width(file.name, utf8, file.ours));
  }
  ListWriter writer(json, file_width, labels, utf8, ListLayout{columns, terminal_width()});
  for (const auto& file : applications.files()) {
    if (!wanted(file)) continue;
    auto reading = applications.read(file);
    // An unreadable file costs its own row only; the exit status changes only if no row is written
    // at all.
    if (!reading.entry) {
      note(reading.problem);
      continue;
    }
    standing.fill(*reading.entry);
    say(writer.entry(*reading.entry));
  }
  // Comes before the count is looked at, so an empty listing gets its ending too.
  say(writer.end());
  std::size_t listed = writer.written();
  if (listed == 0) {
    note(folder + (states.empty() ? ": no application here" : ": no application in that state"));
    return 1;
  }
  return 0;
}

int show_command(const std::string& file, bool json, const FileLabels& labels) {
  ApplicationFileReading reading = read_application_file(file, labels);
  if (!reading.entry) {
    note(reading.problem);
    return 2;
  }
  // Keeps the trailing slash, so problems can be appended directly: "a/b" gives "a/", "/b" gives
  // "/", and a bare "b" gives "./".
  std::string path =
      file.find('/') == std::string::npos ? "./" : file.substr(0, file.rfind('/') + 1);
  Descriptor folder_fd{open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  ApplicationStanding standing(folder_fd.get());
  for (const std::string& problem : standing.problems()) note(path + problem);
  standing.fill(*reading.entry);
  say(json ? show_json(*reading.entry) : show_text(*reading.entry, utf8_locale()));
  return 0;
}
