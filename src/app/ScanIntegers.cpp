/*
 * Turns a text into ints in one pass, each number starting where the last one ended.
 */
#include "app/ScanIntegers.h"

#include <cctype>
#include <charconv>

std::vector<int> ScanIntegers(const std::string& text, std::size_t nMaxCount)
{
    std::vector<int> numbers;
    const char* position = text.data();
    const char* const end = text.data() + text.size();
    while (numbers.size() < nMaxCount)
    {
        while (position != end && std::isspace(static_cast<unsigned char>(*position)))
            ++position;
        // from_chars takes a minus sign but no plus sign.
        if (position != end && *position == '+')
            ++position;
        int number = 0;
        const auto [next, error] = std::from_chars(position, end, number);
        // Words and the end of the text give invalid_argument, an overflow result_out_of_range;
        // the numbers read before are kept.
        if (error != std::errc())
            break;
        numbers.push_back(number);
        position = next;
    }
    return numbers;
}
