// Where LibreOffice is installed: the folder of its programs, fixed when this
// library was built against it, and whether Impress can run from there.
#pragma once

#include <string>

namespace hosts::office {

// A file of the office's program folder, as a path.
std::string OfficeProgramFile(const std::string& name);
// Whether LibreOffice Impress is installed where this program was built against.
bool OfficeInstalled();

}  // namespace hosts::office
