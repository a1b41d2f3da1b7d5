/*
 * Checks the date arithmetic behind the update reminder and the record that keeps it in a
 * preferences store. The store tests work on a fresh file in a scratch folder and pass the current
 * time in as an argument, so the results do not depend on the clock. Asking whether a reminder is
 * due can itself write the record, so the tests read it back after asking.
 */
#include "host/update_reminder.h"

#include <doctest/doctest.h>

#include "core/file_handle.h"
#include "core/scratch_folder.h"

using namespace vq;

namespace {

CalendarTime Day(int year, int month, int day, int hour = 0) {
  CalendarTime t{};
  t.year = static_cast<std::uint16_t>(year);
  t.month = static_cast<std::uint16_t>(month);
  t.day = static_cast<std::uint16_t>(day);
  t.hour = static_cast<std::uint16_t>(hour);
  return t;
}

// The members depend on each other in the order they are declared: the file is opened in the
// folder, and the store uses the file's handle. They are destroyed in reverse, so the order must
// stay.
struct Store {
  test::ScratchFolder folder;
  UniqueFileHandle file{OpenOrCreateFile(folder.File("prefs.prf").c_str())};
  ResourceFile store{file.Get(), StoreKind::Own};

  UpdateReminder Read() {
    UpdateReminder r{};
    REQUIRE(ReadRecord(store, kUpdateReminderType, kUpdateReminderId, &r, sizeof r));
    return r;
  }
};

}  // namespace

TEST_CASE("reminder dates roll over the year and keep the day within the month") {
  struct Row {
    CalendarTime today;
    int months, days;
    CalendarTime expected;
  };
  // Months are added before days, and a day past the month's end is cut back. January 31 plus a
  // month gives February 28, or 29 in the leap year 2028; November 30 plus a month and two days
  // goes through December 30 to January 1.
  const Row rows[] = {
      {Day(2026, 12, 15), 1, 0, Day(2027, 1, 15)}, {Day(2026, 3, 10), 1, 0, Day(2026, 4, 10)},
      {Day(2027, 1, 31), 1, 0, Day(2027, 2, 28)},  {Day(2028, 1, 31), 1, 0, Day(2028, 2, 29)},
      {Day(2026, 12, 20), 0, 14, Day(2027, 1, 3)}, {Day(2026, 11, 30), 1, 2, Day(2027, 1, 1)},
  };
  for (const Row& row : rows) {
    const CalendarTime got = ReminderDate(row.today, row.months, row.days);
    CHECK(got.year == row.expected.year);
    CHECK(got.month == row.expected.month);
    CHECK(got.day == row.expected.day);
    CHECK(got.hour == 0);
  }
  // The platform's own epoch and a known day.
  CHECK(ToVariantTime(Day(1899, 12, 30)) == 0.0);
  CHECK(ToVariantTime(Day(2000, 1, 1, 12)) == doctest::Approx(36526.5));
}

TEST_CASE("a missing or misshapen reminder is made anew and is not due") {
  Store s;
  // With no record the answer is no, and the call stores a reminder due one month after the day
  // passed in.
  CHECK_FALSE(IsReminderDue(s.store, Day(2026, 12, 15, 9)));
  UpdateReminder made = s.Read();
  CHECK(made.setOn.year == 0);  // made without a first date
  CHECK(made.dueFrom.year == 2027);
  CHECK(made.dueFrom.month == 1);
  CHECK(made.dueFrom.day == 15);

  // Eight bytes are too few for an UpdateReminder, so the next question must replace this record
  // instead of reading a date from it.
  const std::uint8_t shortRecord[8] = {};
  REQUIRE(AddRecord(s.store, kUpdateReminderType, kUpdateReminderId, shortRecord,
                    sizeof shortRecord, ""));
  CHECK_FALSE(IsReminderDue(s.store, Day(2030, 1, 1)));
  CHECK(s.Read().dueFrom.year == 2030);
}

TEST_CASE("the reminder is due from the start of its second date") {
  Store s;
  REQUIRE(SetReminder(s.store, Day(2026, 12, 15), 0, false, 1));
  const UpdateReminder set = s.Read();
  CHECK(set.setOn.year == 2026);
  CHECK(set.setOn.month == 12);
  CHECK(set.setOn.day == 15);
  // One month after December 15 is January 15: an hour before midnight on the 14th is too early,
  // and hour 0 of the 15th is enough.
  CHECK_FALSE(IsReminderDue(s.store, Day(2027, 1, 14, 23)));
  CHECK(IsReminderDue(s.store, Day(2027, 1, 15, 0)));
  CHECK(IsReminderDue(s.store, Day(2027, 3, 1)));
  // Reading a due reminder leaves it as it was.
  CHECK(s.Read().dueFrom.day == 15);
}
