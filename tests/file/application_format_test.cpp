// What a name in an applications folder says, and the names the form
// makes: the backup's and the one beside another user's file.
#include "file/application_format.hpp"

#include <gtest/gtest.h>

namespace {

using namespace application_format;

TEST(ApplicationFormat, ANameIsAnApplicationItsBackupOrNeither) {
  struct Case {
    const char* name;
    bool application;
    // The number between the tildes, or 0 where the name is not a backup, whether it is an
    // application or neither.
    int backup;
    // Filled even for some refused names: whatever follows ".APP", the part up to it is given. It
    // is empty where no stem or no capital ".APP" is found.
    const char* base;
  };
  // A backup needs a dot, a tilde, one to six digits and a closing tilde, so 123456 passes and
  // 1234567 does not. "A.APP.APP" is an application because its last ".APP" ends the name.
  const Case cases[] = {
      {"ABC.APP", true, 0, "ABC.APP"},
      {"ABC.APP.~1~", true, 1, "ABC.APP"},
      {"ABC.APP.~99~", true, 99, "ABC.APP"},
      {"ABC.APP.~123456~", true, 123456, "ABC.APP"},
      {"ABC~1.APP", true, 0, "ABC~1.APP"},
      {"A.APP.APP", true, 0, "A.APP.APP"},
      {"ABC.APP.~1234567~", false, 0, "ABC.APP"},
      {"ABC.APP.~~", false, 0, "ABC.APP"},
      {"ABC.APP.~", false, 0, "ABC.APP"},
      {"ABC.APP.~12", false, 0, "ABC.APP"},
      {"ABC.APP~1~", false, 0, "ABC.APP"},
      {"ABC.APPX~1~", false, 0, "ABC.APP"},
      {"ABC.APP.x1~", false, 0, "ABC.APP"},
      {"ABC.APP.~1a~", false, 0, "ABC.APP"},
      {"ABC.APP.~-1~", false, 0, "ABC.APP"},
      {"ABC.APP.", false, 0, "ABC.APP"},
      {".APP", false, 0, ""},
      {"ABC.TXT", false, 0, ""},
      {"ABC.app", false, 0, ""},
  };
  for (const auto& c : cases) {
    NameKind kind = name_kind(c.name);
    EXPECT_EQ(kind.application, c.application) << c.name;
    EXPECT_EQ(kind.backup, c.backup) << c.name;
    EXPECT_EQ(kind.base, c.base) << c.name;
  }
}

// The number for a name beside another's goes before ".APP", so the result still counts as an
// application, while a backup's number goes after it.
TEST(ApplicationFormat, TheNamesTheFormMakes) {
  EXPECT_EQ(backup_name("ABC.APP", 7), "ABC.APP.~7~");
  EXPECT_EQ(beside_name("VICTIM.APP", 2), "VICTIM~2.APP");
  EXPECT_TRUE(name_kind(beside_name("VICTIM.APP", 2)).application);
  // The key is the label without its closing colon and the blanks on either side of it. Blanks
  // inside stay, and a label of nothing else gives an empty key.
  EXPECT_EQ(label_key("Phone Number: "), "Phone Number");
  EXPECT_EQ(label_key("Handle :  "), "Handle");
  EXPECT_EQ(label_key("#1 Thing"), "#1 Thing");
  EXPECT_EQ(label_key("Name   "), "Name");
  EXPECT_EQ(label_key(": "), "");
}

}  // namespace
