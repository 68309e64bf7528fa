/*
 * Inserts spaces from the right, so positions further left stay valid: 1234567 becomes 1 234 567.
 */
#include "compare/GroupThousands.h"

std::string GroupThousands(std::uint64_t value)
{
    std::string text = std::to_string(value);
    for (std::size_t n = text.size() >= 3 ? text.size() - 3 : 0; n > 0; n = n >= 3 ? n - 3 : 0)
        text.insert(n, 1, ' ');
    return text;
}
