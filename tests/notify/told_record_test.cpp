#include "notify/told_record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/temp_folder.hpp"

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
    ASSERT_TRUE(record.add(abc, {abc, named}));
    ASSERT_TRUE(record.add(named, {abc, named}));
  }
  ToldRecord again(folder.fd());
  ASSERT_EQ(again.problem(), "");
  EXPECT_TRUE(again.told(abc));
  EXPECT_TRUE(again.told(named)) << "a name with blanks";
  // The same name, another file: another application.
  Application later = abc;
  later.inode = 13;
  EXPECT_FALSE(again.told(later));
  Application rewritten = abc;
  rewritten.changed_nanoseconds = 6;
  EXPECT_FALSE(again.told(rewritten)) << "the same file written again at a local terminal";
  // What the folder no longer holds is forgotten when the record is next written.
  ASSERT_TRUE(again.add(later, {later}));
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
  linked.write("elsewhere", "bbsapply told 1\n");
  ASSERT_EQ(symlink(linked.file("elsewhere").c_str(), linked.file(ToldRecord::file_name).c_str()), 0);
  EXPECT_NE(ToldRecord(linked.fd()).problem(), "") << "a link planted as the record is not followed";
}

}  // namespace
