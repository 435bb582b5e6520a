#include "hosts/registry/ClaimReview.h"

#include "hosts/registry/ProgIdHolder.h"
#include "hosts/registry/RegistryKey.h"
#include "rules/HostIdentity.h"

namespace hosts::registry {

bool YieldToRealProgram() noexcept {
    try {
        const Classes& user = UserClasses();
        if (!RegistryKey::Open(user.root, user.ProgIdKey(rules::kHostProgId))) return false;
        if (HolderOf(user, rules::kHostProgId, rules::kHostClsidText).holder != Holder::Us) return false;
        if (HolderOf(MachineClasses(), rules::kHostProgId, rules::kHostClsidText).holder != Holder::Program)
            return false;
        DeleteKeyTree(user.root, user.ProgIdKey(rules::kHostProgId));
        return true;
    } catch (...) {
        // At start, before the window: a registry that cannot be read leaves the claim as it is.
        return false;
    }
}

}  // namespace hosts::registry
