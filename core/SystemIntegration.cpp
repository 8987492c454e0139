#include "core/SystemIntegration.h"

namespace bf::core {

// Kinds of input events are a notion of other platforms; here every kind is
// always on.
void CSystemIntegration::SetEventKindEnabled(int, bool) {}

bool CSystemIntegration::IsEventKindEnabled(int)
{
    return true;
}

} // namespace bf::core
