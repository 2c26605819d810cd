/*
 * Carries out the sysop's list and show commands by fetching applications through the folder
 * reader, rendering them through the report functions and returning a status. Results go to stdout
 * and trouble to stderr, so JSON output stays parseable.
 */
#include "review/review_commands.hpp"

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "review/application_folder.hpp"
#include "review/application_report.hpp"

namespace {

bool utf8_locale() {
  // A C program starts in the "C" locale, so without this call nl_langinfo would not answer for
  // the user's environment.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

void say(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void note(const std::string& text) { std::fprintf(stderr, "bbsapply: %s\n", text.c_str()); }

}  // namespace

int list_command(const std::string& folder, bool backups, bool json) {
  FolderListing listing = list_applications(folder, backups);
  if (!listing.problem.empty()) {
    note(listing.problem);
    return 2;
  }
  for (const auto& skipped : listing.skipped) note(skipped);
  if (listing.entries.empty()) {
    // The empty array keeps stdout valid JSON for a reader that ignores the status of 1.
    if (json) say("[]\n");
    note(folder + ": no application here");
    return 1;
  }
  say(json ? list_json(listing.entries) : list_table(listing.entries, utf8_locale()));
  return 0;
}

int show_command(const std::string& file, bool json) {
  ApplicationFileReading reading = read_application_file(file);
  if (!reading.entry) {
    note(reading.problem);
    return 2;
  }
  say(json ? show_json(*reading.entry) : show_text(*reading.entry, utf8_locale()));
  return 0;
}
