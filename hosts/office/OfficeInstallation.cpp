/*
 * Builds paths in the office's program folder and tests there for an executable soffice and a
 * readable fundamentalrc.
 */
#include "hosts/office/OfficeInstallation.h"

#include <unistd.h>

namespace hosts::office {

std::string OfficeProgramFile(const std::string& name) {
    return std::string(SLIDEREMOTE_OFFICE_PROGRAM) + "/" + name;
}

bool OfficeInstalled() {
    return access(OfficeProgramFile("soffice").c_str(), X_OK) == 0 &&
           access(OfficeProgramFile("fundamentalrc").c_str(), R_OK) == 0;
}

}  // namespace hosts::office
