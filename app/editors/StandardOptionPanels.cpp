#include "app/editors/OptionPanelFactory.h"

// Each kind's panel, one line a kind.

namespace qz::editors {

void registerStandardOptionPanels()
{
}

} // namespace qz::editors
