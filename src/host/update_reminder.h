#pragma once
// The reminder that decides when the welcome dialog is due: record 'UpRe' 128 of the
// preferences store, two calendar dates of which only year, month and day are filled.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/resource_file.h"

namespace vq {

// The platform's calendar time layout, field for field.
struct CalendarTime {
  std::uint16_t year;
  std::uint16_t month;
  std::uint16_t dayOfWeek;
  std::uint16_t day;
  std::uint16_t hour;
  std::uint16_t minute;
  std::uint16_t second;
  std::uint16_t millisecond;
};
static_assert(sizeof(CalendarTime) == 16);

struct UpdateReminder {
  CalendarTime setOn;    // all zero when the reminder was made without one
  CalendarTime dueFrom;  // the welcome dialog is due from this day on
};
static_assert(sizeof(UpdateReminder) == 32 && offsetof(UpdateReminder, dueFrom) == 16);
static_assert(std::is_trivially_copyable_v<UpdateReminder>);

inline constexpr FourCC kUpdateReminderType = MakeFourCC("UpRe");
inline constexpr std::int32_t kUpdateReminderId = 128;

// Days since 30 December 1899 with the time of day as the fraction: the platform's variant
// time, so that stored dates compare as the platform compares them.
[[nodiscard]] double ToVariantTime(const CalendarTime& time);

// `today` plus `months` (the day of the month kept, but never past the month's end), then
// plus `days`; only year, month and day are set.
[[nodiscard]] CalendarTime ReminderDate(const CalendarTime& today, int months, int days);

// True when 'UpRe' holds exactly 32 bytes and `now` is at or after its second date. A missing
// or misshapen record is made anew (one month from today) and is not due.
[[nodiscard]] bool IsReminderDue(ResourceFile preferences, const CalendarTime& now);

// Replaces 'UpRe': the first date is today's unless `leaveFirstDateEmpty`, the second the
// date `months` and `days` ahead.
[[nodiscard]] bool SetReminder(ResourceFile preferences, const CalendarTime& today, int days,
                               bool leaveFirstDateEmpty, int months);

}  // namespace vq
