/*
 * Keeps a dated reminder in the preferences store and decides whether it is due. Dates are turned
 * into day counts for adding days and for comparing, then back into calendar fields for storing.
 * IsReminderDue is more than a query: when it finds no usable record it writes one through
 * SetReminder.
 */
#include "host/update_reminder.h"

#include <algorithm>

namespace vq {

namespace {

[[nodiscard]] bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The clamp keeps the table index in range, so month 0 reads as January and 13 as December.
[[nodiscard]] int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[std::clamp(month, 1, 12) - 1];
}

// Days from 1 January 1970 of the proleptic Gregorian calendar, and back.
[[nodiscard]] std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end.
  year -= month <= 2;
  // Division truncates toward zero, so negative years are shifted first to round down.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // Adding -3 to an unsigned month wraps round to the right value. For 1 March 1970 this gives day
  // 0 of the year, dayOfEra 135139 and a result of 59.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

[[nodiscard]] CalendarTime CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days before dividing by 365. For day 59 this is 135050 / 365 = 370, which
  // with era 4 leads back to 1970.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
  CalendarTime out{};
  // The field is 16 bits wide, so the year is limited to what it can hold.
  out.year = static_cast<std::uint16_t>(std::clamp<std::int64_t>(year, 0, 65535));
  out.month = static_cast<std::uint16_t>(month);
  out.day = static_cast<std::uint16_t>(day);
  return out;
}

// 30 December 1899, day 0 of the variant time.
constexpr std::int64_t kVariantEpochDays = -25569;

[[nodiscard]] UpdateReminder MakeReminder(const CalendarTime& today, int days,
                                          bool leaveFirstDateEmpty, int months) {
  // The time fields stay zero, so the due date means the start of that day.
  UpdateReminder reminder{};
  if (!leaveFirstDateEmpty) {
    reminder.setOn.year = today.year;
    reminder.setOn.month = today.month;
    reminder.setOn.day = today.day;
  }
  reminder.dueFrom = ReminderDate(today, months, days);
  return reminder;
}

}  // namespace

double ToVariantTime(const CalendarTime& time) {
  // Zero or oversized months and days are pulled into range before the conversion. Noon on 1
  // January 1970 becomes 25569.5.
  const int month = std::clamp<int>(time.month, 1, 12);
  const int day = std::clamp<int>(time.day, 1, DaysInMonth(time.year, month));
  const auto days =
      DaysFromCivil(time.year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const double seconds =
      time.hour * 3600.0 + time.minute * 60.0 + time.second + time.millisecond / 1000.0;
  return static_cast<double>(days - kVariantEpochDays) + seconds / 86400.0;
}

CalendarTime ReminderDate(const CalendarTime& today, int months, int days) {
  // Negative months count as none. For 30 November 2023 plus 3 the index is 13, giving February
  // 2024, and the day drops to 29.
  const int monthIndex = (today.month >= 1 ? today.month - 1 : 0) + std::max(months, 0);
  const int year = today.year + monthIndex / 12;
  const int month = monthIndex % 12 + 1;
  // A day the month does not have (31 January plus a month) would make a date that no
  // comparison can read; the month's last day stands in for it.
  const int day = std::clamp<int>(today.day, 1, DaysInMonth(year, month));
  const std::int64_t count =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  return CivilFromDays(count + days);
}

bool IsReminderDue(ResourceFile preferences, const CalendarTime& now) {
  std::uint32_t size = 0;
  UpdateReminder reminder{};
  // The size has to match before the bytes are read straight into the struct.
  if (GetRecordSize(preferences, kUpdateReminderType, kUpdateReminderId, &size) &&
      size == sizeof reminder &&
      ReadRecord(preferences, kUpdateReminderType, kUpdateReminderId, &reminder, sizeof reminder)) {
    return ToVariantTime(now) >= ToVariantTime(reminder.dueFrom);
  }
  (void)SetReminder(preferences, now, 0, true, 1);
  return false;
}

bool SetReminder(ResourceFile preferences, const CalendarTime& today, int days,
                 bool leaveFirstDateEmpty, int months) {
  const UpdateReminder reminder = MakeReminder(today, days, leaveFirstDateEmpty, months);
  return AddRecord(preferences, kUpdateReminderType, kUpdateReminderId, &reminder, sizeof reminder,
                   "")
      .IsOk();
}

}  // namespace vq
