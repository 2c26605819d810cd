/*
 * Checks the record of applications already told, which lives as a file in the folder whose
 * descriptor ToldRecord is given. An application is matched by its name together with its file
 * identity: inode, size, and time of change down to the nanosecond. add writes an entry and drops
 * those whose identity is missing from the set of present files passed with it; forget drops the
 * identities it is given. The tests mostly write through one ToldRecord and read through a later
 * one, so that what they see comes from the file.
 */
#include "notify/told_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace {

using Application = ToldRecord::Application;

TEST(ToldRecord, WhatWasToldIsKeptAcrossRunsAndWhatIsGoneForgotten) {
  TempFolder folder;
  const Application abc{"ABC.APP", 11, 300, 1700000000, 5};
  const Application named{"A B C.APP", 12, 40, 1700000001, 999999999};
  {
    ToldRecord record(folder.fd());
    ASSERT_EQ(record.problem(), "");
    EXPECT_FALSE(record.told(abc));
    // The set must list every file still in the folder, not just the one being added: without
    // named's identity here, or abc's in the next call, an entry would be dropped.
    ASSERT_TRUE(record.add(abc, {abc.identity(), named.identity()}));
    ASSERT_TRUE(record.add(named, {abc.identity(), named.identity()}));
  }
  ToldRecord again(folder.fd());
  ASSERT_EQ(again.problem(), "");
  EXPECT_TRUE(again.told(abc));
  EXPECT_TRUE(again.told(named)) << "a name with blanks";
  // The same name, another file: another application.
  Application later = abc;
  // Name, size and times stay those of abc; the inode alone makes it another application.
  later.inode = 13;
  EXPECT_FALSE(again.told(later));
  Application rewritten = abc;
  rewritten.changed_nanoseconds = 6;
  EXPECT_FALSE(again.told(rewritten)) << "the same file written again at a local terminal";
  // What the folder no longer holds is forgotten when the record is next written.
  ASSERT_TRUE(again.add(later, {later.identity()}));
  // The add above was passed later's identity alone, so abc and named, found a moment ago, must be
  // gone from the file.
  ToldRecord after(folder.fd());
  EXPECT_TRUE(after.told(later));
  EXPECT_FALSE(after.told(abc));
  EXPECT_FALSE(after.told(named));
  EXPECT_FALSE(folder.exists(std::string(ToldRecord::file_name) + ".new"));
}

TEST(ToldRecord, ARecordThatIsNotOursIsRefused) {
  TempFolder folder;
  folder.write(ToldRecord::file_name, "something else\n");
  EXPECT_EQ(ToldRecord(folder.fd()).problem(), ".bbsapply-told: not a record of this program");
  TempFolder linked;
  // This line by itself is a sound, empty record, as the first-version case below shows. If the
  // link were followed there would be no problem to report, so the refusal has to come from the
  // link.
  linked.write("elsewhere", "bbsapply told 1\n");
  ASSERT_EQ(symlink(linked.file("elsewhere").c_str(), linked.file(ToldRecord::file_name).c_str()), 0);
  EXPECT_NE(ToldRecord(linked.fd()).problem(), "") << "a link planted as the record is not followed";
}

// Any name a folder holds is kept so that it matches again: a line end in
// it, a control byte, a blank at either end, a '%'; a record of the first
// version, whose names were kept as they are, still reads.
TEST(ToldRecord, EveryNameIsKeptSoThatItMatchesAgain) {
  TempFolder folder;
  const std::vector<std::string> names = {"EVIL\nNAME.APP", " AB .APP ", "100%.APP", "A\x1b[2JB.APP", "\x7f.APP"};
  std::set<Application> applications;
  std::set<FileIdentity> present;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Inodes run from 1 to 5, so no two names share an identity and a name cannot match through
    // another's entry.
    applications.insert({names[i], static_cast<ino_t>(i + 1), 10, 1700000000, 0});
    present.insert({static_cast<ino_t>(i + 1), 10, 1700000000, 0});
  }
  {
    ToldRecord record(folder.fd());
    for (const auto& each : applications) ASSERT_TRUE(record.add(each, present));
  }
  std::string kept = folder.read(ToldRecord::file_name);
  // Five names and the heading line give 6. A line end kept raw in the first name would make it 7
  // and split that entry in two.
  EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 6) << "a line each, and the first: " << kept;
  ToldRecord again(folder.fd());
  ASSERT_EQ(again.problem(), "");
  for (const auto& each : applications) EXPECT_TRUE(again.told(each)) << each.name;
  // The text already looks like an escape. Unless the '%' is itself escaped, it would come back
  // with a line end in place of "%0A".
  EXPECT_EQ(ToldRecord::unescaped(ToldRecord::escaped("a%0Ab")), "a%0Ab");
  TempFolder older;
  // The fields are inode, size, seconds, nanoseconds and name. Undoing percent escapes here would
  // make the name "AA.APP", and the lookup below would miss.
  older.write(ToldRecord::file_name, "bbsapply told 1\n7 10 1700000000 5 A%41.APP\n");
  ToldRecord first_version(older.fd());
  EXPECT_EQ(first_version.problem(), "");
  EXPECT_TRUE(first_version.told({"A%41.APP", 7, 10, 1700000000, 5})) << "read as it stands";
}

}  // namespace

namespace {

// What is purged is forgotten, and only that.
TEST(ToldRecord, ForgettingTakesOnlyTheFilesGone) {
  TempFolder folder;
  const ToldRecord::Application abc{"ABC.APP", 11, 300, 1700000000, 5};
  const ToldRecord::Application kept{"KEPT.APP", 12, 40, 1700000001, 6};
  {
    ToldRecord record(folder.fd());
    ASSERT_TRUE(record.add(abc, {abc.identity(), kept.identity()}));
    ASSERT_TRUE(record.add(kept, {abc.identity(), kept.identity()}));
    ASSERT_TRUE(record.forget({abc.identity()}));
  }
  // Read afresh from the folder, so forget must have written its change to the file and not just
  // dropped the entry in memory.
  ToldRecord again(folder.fd());
  EXPECT_FALSE(again.told(abc));
  EXPECT_TRUE(again.told(kept));
  // told_file asks by identity alone, without the name that told also compares.
  EXPECT_TRUE(again.told_file(kept.identity()));
  EXPECT_FALSE(again.told_file(abc.identity()));
}

}  // namespace
