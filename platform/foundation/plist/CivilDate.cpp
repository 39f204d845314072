// Civil-date arithmetic: days between a date of the proleptic Gregorian
// calendar and 1970-01-01, counted in 400-year eras of 146097 days, with
// the year taken to start in March so that the leap day ends it.
#include "CivilDate.h"

#include <cmath>
#include <cstdint>

namespace nyx::plist::detail {
namespace {

constexpr int64_t kSecondsPerDay = 86400;
// 400 * 365 days plus 97 leap days: 100 multiples of four, less 4 centuries, plus the one
// divisible by 400.
constexpr int64_t kDaysPerEra = 146097;
// Days from 1970-01-01 to 2001-01-01.
constexpr int64_t kReferenceDay = 11323;
constexpr int64_t kFirstYear = 0;
constexpr int64_t kLastYear = 9999;

struct Civil {
    int64_t year;
    unsigned month; // 1..12
    unsigned day;   // 1..31
};

// Rounds towards negative infinity, where plain division truncates towards zero: floorDiv(-1, 400)
// is -1, not 0. January of year 0 counts as year -1 here, and dates before 2001 have negative
// seconds, so both need it.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

int64_t daysFromCivil(const Civil& date) {
    const int64_t year = date.month <= 2 ? date.year - 1 : date.year;
    const int64_t era = floorDiv(year, 400);
    const int64_t yearOfEra = year - era * 400;
    const int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
    // (153 * m + 2) / 5 is the number of days before month m counted from March: 0, 31, 61, 92 and
    // so on.
    const int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 moves day zero from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era 4 and day
    // 135080 of it give 584388 + 135080 - 719468 = 0.
    return era * kDaysPerEra + dayOfEra - 719468;
}

Civil civilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = floorDiv(days, kDaysPerEra);
    const int64_t dayOfEra = days - era * kDaysPerEra;
    // The corrections take out leap days before dividing by 365. Day 1460, the leap day ending the
    // fourth year, gives 1459 / 365 = 3; uncorrected it would give 4.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula of daysFromCivil: day 30 gives 152 / 153 = 0 (March), day 31 gives
    // 157 / 153 = 1 (April).
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<unsigned>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const auto month =
        static_cast<unsigned>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeap(int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// `month` must be 1..12, as it indexes the table unchecked.
unsigned daysInMonth(int64_t year, unsigned month) {
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Reads exactly `width` decimal digits at `pos`.
std::optional<int64_t> digits(std::string_view text, size_t& pos, size_t width) {
    // `pos` must not exceed the text's size, or the unsigned subtraction wraps. It advances only
    // once all digits have been read.
    if (text.size() - pos < width) {
        return std::nullopt;
    }
    int64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    pos += width;
    return value;
}

// The fields after the year: each is present only if all before it are.
struct Fields {
    int64_t values[5] = {1, 1, 0, 0, 0}; // month, day, hour, minute, second
};

// Stops with true at the first character that isn't the expected separator, leaving `pos` there
// for the caller to require the final 'Z'. False means a separator without two digits after it.
bool readFields(std::string_view text, size_t& pos, Fields& fields) {
    constexpr char kSeparators[] = {'-', '-', 'T', ':', ':'};
    for (size_t field = 0; field < 5; ++field) {
        if (pos >= text.size() || text[pos] != kSeparators[field]) {
            return true;
        }
        ++pos;
        const std::optional<int64_t> value = digits(text, pos, 2);
        if (!value) {
            return false;
        }
        fields.values[field] = *value;
    }
    return true;
}

} // namespace

std::optional<double> secondsFromIso8601(std::string_view text) {
    size_t pos = 0;
    const std::optional<int64_t> year = digits(text, pos, 4);
    Fields fields;
    if (!year || !readFields(text, pos, fields) || pos + 1 != text.size() || text[pos] != 'Z') {
        return std::nullopt;
    }
    const auto [month, day, hour, minute, second] = fields.values;
    // The month is tested first, so that daysInMonth is reached only with a valid one.
    if (month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(*year, static_cast<unsigned>(month)) || hour > 23 || minute > 59 ||
        second > 59) {
        return std::nullopt;
    }
    const int64_t days =
        daysFromCivil({*year, static_cast<unsigned>(month), static_cast<unsigned>(day)}) -
        kReferenceDay;
    return static_cast<double>(days * kSecondsPerDay + hour * 3600 + minute * 60 + second);
}

bool appendIso8601(std::string& out, double seconds) {
    const double first =
        static_cast<double>((daysFromCivil({kFirstYear, 1, 1}) - kReferenceDay) * kSecondsPerDay);
    const double end = static_cast<double>((daysFromCivil({kLastYear + 1, 1, 1}) - kReferenceDay) *
                                           kSecondsPerDay);
    const double whole = std::floor(seconds);
    // Negated so that NaN, which fails every comparison, is refused too; the conversion to int64_t
    // below relies on this range.
    if (!(whole >= first && whole < end)) {
        return false;
    }
    const auto total = static_cast<int64_t>(whole);
    // Flooring keeps inDay within 0..86399: -1 second is day -1 and 86399, or
    // 2000-12-31T23:59:59Z.
    const int64_t days = floorDiv(total, kSecondsPerDay);
    const int64_t inDay = total - days * kSecondsPerDay;
    const Civil date = civilFromDays(days + kReferenceDay);
    char text[] = "0000-00-00T00:00:00Z";
    // Fills `count` places from the right, so the zero padding stays; higher digits would be
    // dropped.
    const auto digits = [&text](size_t at, int64_t value, size_t count) {
        for (size_t i = count; i-- > 0; value /= 10) {
            text[at + i] = static_cast<char>('0' + value % 10);
        }
    };
    digits(0, date.year, 4);
    digits(5, date.month, 2);
    digits(8, date.day, 2);
    digits(11, inDay / 3600, 2);
    digits(14, inDay / 60 % 60, 2);
    digits(17, inDay % 60, 2);
    out.append(text, sizeof text - 1);
    return true;
}

} // namespace nyx::plist::detail
