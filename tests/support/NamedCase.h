#pragma once

// A row of a table of test cases that carries its own name: derive the row's struct from it,
// give the name first ({"name", ...}), and GoogleTest prints the row by its name in test names
// and failure messages.

#include <cctype>
#include <concepts>
#include <ostream>
#include <string>

namespace qz::test {

struct NamedCase
{
    const char *name;
};

template<std::derived_from<NamedCase> Case>
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// A row's words as GoogleTest takes them in a test's name: letters and digits kept, anything else
// '_' ("the user's own link at a.png" is "the_user_s_own_link_at_a_png").
inline std::string asTestName(std::string words)
{
    for (char &c : words) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return words;
}

} // namespace qz::test
