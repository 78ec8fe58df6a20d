// The system date. The programs read it and never set the host's clock.
#pragma once
#include <optional>

namespace platform {

struct SystemDate {
    int day = 1;
    int month = 1;
    int year = 1970; // full year
    int weekday = 4; // 0 = Sunday
};

// Today, from the host clock; or the date fixed by setFixedToday, or by the environment
// variable LORIMAK_TODAY=YYYY-MM-DD (a seam for tests and demonstrations).
SystemDate GetSystemDate();
void setFixedToday(std::optional<SystemDate> date);

} // namespace platform
