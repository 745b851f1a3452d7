#pragma once
// The programs' signature checks: on threads of their own, their results
// handed back to the thread of the application's event loop, in order.
#include "SignatureChecks.h"

#include <memory>

namespace lanyx {

// Needs a QCoreApplication; the checks post to its thread.
std::shared_ptr<SignatureChecks> MakeThreadedChecks();

}  // namespace lanyx
