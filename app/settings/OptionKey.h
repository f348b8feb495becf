#pragma once

// Whether the Option key (Alt on this system) is held at this moment, for commands that change
// what they do while it is held.

#include <functional>

namespace qz {

bool optionKeyDown();

// Replaces the query of the keyboard (tests); an empty function puts the system's query back.
void setOptionKeyQuery(std::function<bool()> query);

} // namespace qz
