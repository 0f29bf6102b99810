#pragma once
// Noon of a day in the local time zone: a moment whose date no zone or
// summer-time shift moves, for tests of printed and formatted dates.

#include <ctime>

inline std::time_t localNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}
