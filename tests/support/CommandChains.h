// The chain of IDispatch calls each of the program's commands makes on the
// host, first call first: the host commands' tests, the fault table and the
// handlers' tests all read this one table.
#pragma once

#include "platform/ole/OleAutomation.h"
#include "tests/support/RecordingHost.h"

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
    UINT args;         // how many arguments it is given (a put's value among them)
    bool resultTaken;  // the next step calls what this one answered
};

struct CommandChain {
    const char* command;  // the function in HostCommands.h or RecolourCommand.h
    std::vector<ChainStep> steps;
};

inline constexpr WORD kGetFlags = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// One change of a colour-scheme entry by RecolourSlides: from the application
// to the entry's RGB, which is put.
inline const std::vector<ChainStep>& EntryChangeChain() {
    static const std::vector<ChainStep> chain = {
        {"Application", "ActivePresentation", kGetFlags, 0, true},
        {"Presentation", "Slides", kGetFlags, 0, true},
        {"Slides", "Range", DISPATCH_METHOD, 1, true},
        {"SlideRange", "ColorScheme", kGetFlags, 0, true},
        {"ColorScheme", "Colors", DISPATCH_METHOD, 1, true},
        {"ColorEntry", "RGB", DISPATCH_PROPERTYPUT, 1, false},
    };
    return chain;
}

// ShowHost, QuitHost, AddPresentation, CloseActivePresentation, AddSlide, and
// RecolourSlides with both colour lists set: one entry change after the
// other, however many numbers it is given.
inline const std::vector<CommandChain>& CommandChains() {
    constexpr WORD kGet = kGetFlags;
    constexpr WORD kMethod = DISPATCH_METHOD;
    constexpr WORD kPut = DISPATCH_PROPERTYPUT;
    static const std::vector<CommandChain> chains = [&] {
        std::vector<ChainStep> recolour = EntryChangeChain();
        recolour.insert(recolour.end(), EntryChangeChain().begin(), EntryChangeChain().end());
        return std::vector<CommandChain>{
            {"ShowHost", {{"Application", "Visible", kPut, 1, false}}},
            {"QuitHost", {{"Application", "Quit", kMethod, 0, false}}},
            {"AddPresentation",
             {{"Application", "Presentations", kGet, 0, true}, {"Presentations", "Add", kMethod, 0, false}}},
            {"CloseActivePresentation",
             {{"Application", "ActivePresentation", kGet, 0, true}, {"Presentation", "Close", kMethod, 0, false}}},
            {"AddSlide",
             {{"Application", "ActivePresentation", kGet, 0, true},
              {"Presentation", "Slides", kGet, 0, true},
              {"Slides", "Add", kMethod, 2, false}}},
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
        EXPECT_EQ(invokes[i].cArgs, steps[i].args);
        EXPECT_EQ(invokes[i].resultNull, !steps[i].resultTaken);
        const bool follows = i > 0 && steps[i - 1].resultTaken;
        EXPECT_EQ(invokes[i].objectId, follows ? invokes[i - 1].resultId : appId);
    }
}

}  // namespace testhost
