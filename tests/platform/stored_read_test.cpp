// A stored read gives its value only when it holds one: text that couldn't be read, a failed
// read and nothing stored never pass for a value, through value() or require().
#include "platform/state/stored_read.h"

#include <gtest/gtest.h>

using namespace tivro;

TEST(StoredRead, OnlyAReadValueIsAValue) {
  const QString key = QStringLiteral("general.settings");
  const StoredRead<StoredJson> read = parseStoredJson(key, QStringLiteral("{\"a\": 1}"));
  ASSERT_TRUE(read.hasValue());
  EXPECT_EQ(read.value().at("a"), 1);

  const StoredRead<StoredJson> cut = parseStoredJson(key, QStringLiteral("{\"a\": "));
  ASSERT_TRUE(cut.isUnreadable());
  EXPECT_THROW((void)cut.value(), StoredReadError);
  EXPECT_THROW((void)cut.require(), StoredReadError);
  EXPECT_EQ(cut.rawText(), QStringLiteral("{\"a\": "));

  const StoredRead<StoredJson> failed =
      StoredRead<StoredJson>::failed(key, std::make_exception_ptr(std::runtime_error("disk I/O error")));
  EXPECT_THROW((void)failed.value(), std::runtime_error);
  EXPECT_EQ(failed.problemText(), QStringLiteral("disk I/O error"));

  const StoredRead<StoredJson> absent = parseStoredJson(key, std::nullopt);
  EXPECT_THROW((void)absent.value(), std::logic_error);
  EXPECT_EQ(absent.require(StoredJson::object()), StoredJson::object());
}
