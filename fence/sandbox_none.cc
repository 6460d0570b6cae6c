// A POSIX system other than Linux: no kernel fence beyond the limits.

#include "fence/sandbox.h"

namespace fence {

KernelLayers ProbeKernelLayers() { return {}; }

Sandbox PlanSandbox(const std::string& /*program*/,
                    const std::string& /*scratch*/, bool /*no_processes*/) {
  return {};
}

bool EnterSandbox(const Sandbox& /*sandbox*/) { return true; }

}  // namespace fence
