// The chain of IDispatch calls each of the program's commands makes on the
// host, first call first: the host commands' tests, the fault table and the
// handlers' tests all read this one table.
#pragma once

#include "OleAutomation.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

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

// Expects the calls a host saw to be the command's chain: each call on what
// the call before answered, or on the application (appId) where the chain
// starts or starts again after a call whose result nobody takes.
inline void ExpectChain(const std::vector<HostCall>& invokes, std::string_view command, int appId) {
    const std::vector<ChainStep>& steps = ChainOf(command);
    ASSERT_EQ(invokes.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].member);
        EXPECT_EQ(invokes[i].object, steps[i].object);
        EXPECT_EQ(invokes[i].member, steps[i].member);
        EXPECT_EQ(invokes[i].flags, steps[i].flags);
        EXPECT_EQ(invokes[i].resultNull, !steps[i].resultTaken);
        const bool follows = i > 0 && steps[i - 1].resultTaken;
        EXPECT_EQ(invokes[i].objectId, follows ? invokes[i - 1].resultId : appId);
    }
}

}  // namespace testhost
