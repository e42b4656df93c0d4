/*
 * Checks small shared helpers against tables of inputs and exact results: UTC calendar keys,
 * version comparison, the words shown for an error, and the joining of signature fields. One
 * fixture changes the time zone of the whole process and puts it back afterwards, so the tests
 * that follow see the zone they started with.
 */
#include "shared/usage/usage_calendar.h"
#include "shared/usage/version_compare.h"
#include "shared/utils/error_words.h"
#include "platform/sql/sql_value.h"
#include "platform/state/stored_read.h"
#include "shared/utils/perf_signature.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace tivro {
namespace {

QDateTime utc(int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0), QTimeZone::utc()); }

// Runs the test in a zone two hours ahead of UTC (POSIX signs are inverted), then restores TZ.
class AheadOfUtcZone : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string because the pointer from getenv() may not survive the
    // setenv() below. tzset() then makes the C library take up the new zone.
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    setenv("TZ", "Etc/GMT-2", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which TearDown() restores by unsetting it; an empty string
  // would be a different setting.
  std::optional<std::string> saved_;
};

TEST_F(AheadOfUtcZone, DayAndMonthKeysFollowTheUtcCalendar) {
  // 01:30 on Monday 2 March is 23:30 UTC on Sunday 1 March, so both the day and the ISO week are
  // the earlier ones. The assertion below makes sure the zone change really took effect.
  const QDateTime local(QDate(2026, 3, 2), QTime(1, 30), Qt::LocalTime);
  ASSERT_EQ(local.offsetFromUtc(), 7200);
  EXPECT_EQ(utcDayKey(local), "2026-03-01");
  EXPECT_EQ(monthKey(local), "2026-03");
  EXPECT_EQ(utcDayKey(local.toMSecsSinceEpoch()), "2026-03-01");
  EXPECT_EQ(isoWeekKey(local), "2026-W09");
}

// An ISO week belongs to the year its Thursday falls in. Friday 1 January 2027 follows Thursday 31
// December 2026, hence 2026-W53. The last two rows are an hour apart, either side of Monday's
// start.
TEST(UsageCalendar, IsoWeeksAcrossYearEnds) {
  const struct {
    QDateTime time;
    const char* week;
  } cases[] = {
      {utc(2027, 1, 1), "2026-W53"},  // Friday
      {utc(2027, 1, 4), "2027-W01"},  // Monday
      {utc(2021, 1, 3), "2020-W53"},  // Sunday
      {utc(2025, 12, 31), "2026-W01"},
      {utc(2026, 3, 2, 0), "2026-W10"},
      {utc(2026, 3, 1, 23), "2026-W09"},
  };
  for (const auto& c : cases) EXPECT_EQ(isoWeekKey(c.time), c.week) << c.time.toString(Qt::ISODate).toStdString();
  // The year is not padded to four digits.
  EXPECT_EQ(utcDayKey(utc(987, 1, 5)), "987-01-05");
  EXPECT_EQ(monthKey(utc(2026, 11, 5).toMSecsSinceEpoch()), "2026-11");
}

TEST(VersionCompare, OnlyThreeNumbersAboveTheRunningVersionAreNewer) {
  // These rows hold only while the running version is 1.0.4. Parts compare as numbers, so 1.0.10
  // is newer than 1.0.4 and a leading zero is harmless; suffixes, blanks, non-ASCII digits and
  // overflowing parts make a candidate never newer.
  const struct {
    std::optional<QString> candidate;
    bool newer;
  } cases[] = {
      {"1.0.5", true},   {"1.1.0", true},         {"2.0.0", true},       {"1.0.10", true},
      {"01.0.10", true}, {"1.0.4", false},        {"1.0.3", false},      {"0.9.9", false},
      {"1.0.5-beta", false}, {"1.0.5+5", false},  {"v1.0.5", false},    {"1.0", false},
      {"1.0.5.1", false}, {" 1.0.5", false},      {"1.0.5\n", false},    {"", false},
      {std::nullopt, false}, {"1.0.99999999999999999999", false}, {"1.0.\u0665", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isNewerVersion(c.candidate), c.newer) << c.candidate.value_or("<absent>").toStdString();
  }
}

// Keeps the error's exact type, which matters because the words depend on it.
template <class E>
std::exception_ptr thrown(E error) {
  return std::make_exception_ptr(std::move(error));
}

TEST(ErrorWords, OnlyReadableErrorsGiveTheirWords) {
  // The outer blanks show that the fallback comes back untouched, while words taken from an error
  // are trimmed.
  const QString fallback = QStringLiteral(" Could not read. ");
  const auto notFound = std::make_error_code(std::errc::no_such_file_or_directory);
  const std::filesystem::filesystem_error noOsMessage("open failed", std::error_code());
  // The type decides, not just the text: out_of_range gives the fallback although its base
  // logic_error gives its words. A filesystem error gives the system's message without the path,
  // or its what() when its code is empty. Of the two SQL errors, the full disk is told in words
  // and the missing table is not.
  const struct {
    std::exception_ptr error;
    QString words;
  } cases[] = {
      {thrown(std::filesystem::filesystem_error("open failed", "/x/deck.json", notFound)),
       QString::fromStdString(notFound.message())},
      {thrown(noOsMessage), QString::fromUtf8(noOsMessage.what()).trimmed()},
      {thrown(std::logic_error("Deck is closed.")), "Deck is closed."},
      {thrown(std::runtime_error("Disk full")), "Disk full"},
      {thrown(std::runtime_error("Exception: Disk full ")), "Disk full"},
      {thrown(std::runtime_error("Exception")), fallback},
      {thrown(tivro::StoredReadError("general.settings", "syntax error")),
       QStringLiteral("The stored general.settings couldn’t be read, so nothing was changed. (syntax error)")},
      {thrown(tivro::SqlError(tivro::SqlErrorKind::sqlite, "The disk that holds /d is full, so nothing was saved.", 13)),
       "The disk that holds /d is full, so nothing was saved."},
      {thrown(tivro::SqlError(tivro::SqlErrorKind::sqlite, "no such table: x", 1)), fallback},
      {thrown(std::runtime_error("")), fallback},
      {thrown(std::out_of_range("index 3")), fallback},
      {thrown(std::system_error(notFound)), fallback},
      {thrown(std::exception()), fallback},
      {thrown(42), fallback},
      {nullptr, fallback},
  };
  for (const auto& c : cases) EXPECT_EQ(errorInWords(c.error, fallback), c.words);
}

TEST(PerfSignature, FieldsJoinWithTheControlCharacter) {
  const QString sep(QChar(0x0001));
  // An absent field still leaves its separator, so later fields keep their place: two separators
  // stand between "a" and "3". A lone absent field has nothing to separate and equals the empty
  // list.
  EXPECT_EQ(composePerfSignature({"a", std::nullopt, 3}), "a" + sep + sep + "3");
  EXPECT_EQ(composePerfSignature({}), "");
  EXPECT_EQ(composePerfSignature({std::nullopt}), "");
  EXPECT_EQ(composePerfSignature({true, 0.5, std::optional<QString>("x"), std::optional<int>()}),
            "true" + sep + "0.5" + sep + "x" + sep);
}

}  // namespace
}  // namespace tivro
