#include "platform/LocalTime.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

// The time is shown in the local zone with the locale's date and time representations.
TEST(LocalTimeTest, FormatsInTheLocalZone)
{
    const char* oldZone = std::getenv("TZ");
    const std::string saved = oldZone ? oldZone : "";
    ::setenv("TZ", "KIV-2", 1);
    ::tzset();
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(FormatLocalTime(0), "01/01/70 02:00:00");
    EXPECT_EQ(FormatLocalTime(1766055600), "12/18/25 13:00:00");
    if (oldZone)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
