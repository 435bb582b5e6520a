/*
 * Builds the places as constants on first call and keeps them for the life of the process, so
 * callers may hold the references.
 */
#include "hosts/registry/Classes.h"

namespace hosts::registry {

const Classes& UserClasses() {
    static const Classes classes{HKEY_CURRENT_USER, L"Software\\Classes\\"};
    return classes;
}

const Classes& MachineClasses() {
    static const Classes classes{HKEY_LOCAL_MACHINE, L"Software\\Classes\\"};
    return classes;
}

const Classes& ClassesView() {
    // The prefix is empty because the ProgIDs sit directly under this root.
    static const Classes classes{HKEY_CLASSES_ROOT, L""};
    return classes;
}

const Classes& ClassesOf(RegistrationScope scope) {
    return scope == RegistrationScope::AllUsers ? MachineClasses() : UserClasses();
}

const wchar_t* ScopeName(RegistrationScope scope) {
    return scope == RegistrationScope::AllUsers ? kScopeMachine : kScopeUser;
}

}  // namespace hosts::registry
