// The chain of IDispatch calls each of the program's commands makes on the
// host, first call first: the host commands' tests, the fault table and the
// handlers' tests all read this one table.
#pragma once

#include "OleAutomation.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testhost {

struct ChainStep {
    const char* object;  // the recording host's node that is called
    const char* member;
    WORD flags;
    bool resultTaken;  // the next step calls what this one answered
};

struct CommandChain {
    const char* command;  // the function in HostCommands.h or RecolourCommand.h
    std::vector<ChainStep> steps;
};

// ShowHost, QuitHost, AddPresentation, CloseActivePresentation, AddSlide, and
// RecolourSlides with both colour lists set: one entry change after the
// other, however many numbers it is given.
inline const std::vector<CommandChain>& CommandChains() {
    constexpr WORD kGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
    constexpr WORD kMethod = DISPATCH_METHOD;
    constexpr WORD kPut = DISPATCH_PROPERTYPUT;
    static const std::vector<ChainStep> kEntryChange = {
        {"Application", "ActivePresentation", kGet, true},
        {"Presentation", "Slides", kGet, true},
        {"Slides", "Range", kMethod, true},
        {"SlideRange", "ColorScheme", kGet, true},
        {"ColorScheme", "Colors", kMethod, true},
        {"ColorEntry", "RGB", kPut, false},
    };
    static const std::vector<CommandChain> chains = [&] {
        std::vector<ChainStep> recolour = kEntryChange;
        recolour.insert(recolour.end(), kEntryChange.begin(), kEntryChange.end());
        return std::vector<CommandChain>{
            {"ShowHost", {{"Application", "Visible", kPut, false}}},
            {"QuitHost", {{"Application", "Quit", kMethod, false}}},
            {"AddPresentation",
             {{"Application", "Presentations", kGet, true}, {"Presentations", "Add", kMethod, false}}},
            {"CloseActivePresentation",
             {{"Application", "ActivePresentation", kGet, true}, {"Presentation", "Close", kMethod, false}}},
            {"AddSlide",
             {{"Application", "ActivePresentation", kGet, true},
              {"Presentation", "Slides", kGet, true},
              {"Slides", "Add", kMethod, false}}},
            {"RecolourSlides", recolour},
        };
    }();
    return chains;
}

inline const std::vector<ChainStep>& ChainOf(std::string_view command) {
    for (const CommandChain& chain : CommandChains())
        if (chain.command == command) return chain.steps;
    throw std::invalid_argument("no chain for " + std::string(command));
}

// The members of a chain, in the order they are called.
inline std::vector<std::string> MembersOf(std::string_view command) {
    std::vector<std::string> members;
    for (const ChainStep& step : ChainOf(command)) members.emplace_back(step.member);
    return members;
}

}  // namespace testhost
