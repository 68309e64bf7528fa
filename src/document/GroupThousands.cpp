/*
 * Formats by inserting blanks from the right, so pending positions stay valid.
 */
#include "document/GroupThousands.h"

std::string GroupThousands(std::uint64_t value)
{
    std::string text = std::to_string(value);
    for (std::size_t n = text.size(); n > 3; n -= 3)
        text.insert(n - 3, 1, ' ');
    return text;
}
