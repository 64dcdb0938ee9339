#include "numbertext.h"

#include <cstdio>

namespace numtext {

std::string integer_text(long long value)
{
    return std::to_string(value);
}

std::string general_text(double value, int digits, std::string_view separator)
{
    (void)separator;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    return buffer;
}

Parsed<int> parse_integer(std::string_view text)
{
    (void)text;
    return {};
}

Parsed<double> parse_real(std::string_view text, std::string_view separator)
{
    (void)text;
    (void)separator;
    return {};
}

} // namespace numtext
