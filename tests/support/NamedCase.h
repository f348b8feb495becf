#pragma once

// A row of a table of test cases that carries its own name: derive the row's struct from it,
// give the name first ({"name", ...}), and GoogleTest prints the row by its name in test names
// and failure messages.

#include <concepts>
#include <ostream>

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

} // namespace qz::test
