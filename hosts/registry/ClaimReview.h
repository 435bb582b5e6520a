// The review at every start of the program and of the host server: the
// current user's claim of ours on "PowerPoint.Application" gives way to a
// real presentation program that holds it in the machine's classes, however
// long after us that program was installed.
#pragma once

namespace hosts::registry {

// Removes the user's ProgID key of ours where a program whose server file
// exists holds the ProgID in the machine's classes; true when it did. Costs
// one key opened when the user's classes have no such key. A registry that
// refuses leaves the claim as it was.
bool YieldToRealProgram() noexcept;

}  // namespace hosts::registry
