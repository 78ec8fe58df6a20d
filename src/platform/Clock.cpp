/*
 * Answers what day it is from the first source that has a date: the one set by the program, then
 * the environment variable, then the host's local time, asked anew on each call.
 */
#include "Clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {
namespace {

std::optional<SystemDate> fixedToday;

SystemDate fromYmd(std::chrono::year_month_day ymd) {
    SystemDate date;
    date.day = int(unsigned(ymd.day()));
    date.month = int(unsigned(ymd.month()));
    date.year = int(ymd.year());
    // The weekday is worked out from the date, counting from Sunday as 0: 1970-01-01 gives 4, a
    // Thursday.
    date.weekday = int(std::chrono::weekday(std::chrono::sys_days(ymd)).c_encoding());
    return date;
}

std::optional<SystemDate> fromEnvironment() {
    const char* text = std::getenv("LORIMAK_TODAY");
    int year = 0, month = 0, day = 0;
    if (!text || std::sscanf(text, "%d-%d-%d", &year, &month, &day) != 3) return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                    std::chrono::day(unsigned(day))};
    // 2024-02-30 parses as three numbers but is no calendar day, so the host clock is used
    // instead.
    if (!ymd.ok()) return std::nullopt;
    return fromYmd(ymd);
}

} // namespace

SystemDate GetSystemDate() {
    if (fixedToday) return *fixedToday;
    if (auto date = fromEnvironment()) return *date;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SystemDate date;
    date.day = local.tm_mday;
    // tm counts months from 0 and years from 1900, so March 2024 arrives as 2 and 124.
    date.month = local.tm_mon + 1;
    date.year = local.tm_year + 1900;
    date.weekday = local.tm_wday;
    return date;
}

void setFixedToday(std::optional<SystemDate> date) { fixedToday = date; }

} // namespace platform
