// One table: every command that calls the host through IDispatch, failed at
// each of its calls (the rows) in each way a host can fail (the columns). The
// failure must be of the exact kind with the exact message, no later call may
// reach the host, a colour list is read only when the command has come that
// far, and every object, string and array must come back. Each case is a test
// of its own, named by its command, call and kind.
#include "automation/OleErrors.h"
#include "commands/HostCommands.h"
#include "commands/RecolourCommand.h"
#include "tests/support/CaseName.h"
#include "tests/support/CommandChains.h"
#include "tests/support/LeakGuard.h"
#include "tests/support/RecordingHost.h"
#include "tests/support/SystemText.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using testhost::Failure;

// How often a command has read each colour list.
struct ListReads {
    int background = 0;
    int text = 0;
    bool operator==(const ListReads&) const = default;
};

void PrintTo(const ListReads& reads, std::ostream* out) {
    *out << "background " << reads.background << ", text " << reads.text;
}

struct Command {
    const char* name;  // its chain in CommandChains.h
    std::function<void(const Variant& app, ListReads& reads)> run;
    // The colour-list reads a command failing at step k (1-based) has made.
    std::function<ListReads(std::size_t failingStep)> readsBefore = [](std::size_t) { return ListReads{}; };
};

void PrintTo(const Command& command, std::ostream* out) {
    *out << command.name;
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"ShowHost", [](const Variant& app, ListReads&) { ShowHost(app, true); }},
        {"QuitHost", [](const Variant& app, ListReads&) { QuitHost(app); }},
        {"AddPresentation", [](const Variant& app, ListReads&) { AddPresentation(app); }},
        {"CloseActivePresentation", [](const Variant& app, ListReads&) { CloseActivePresentation(app); }},
        {"AddSlide", [](const Variant& app, ListReads&) { AddSlide(app); }},
        // Button6 with eleven numbers and both lists set: twelve calls.
        {"RecolourSlides",
         [](const Variant& app, ListReads& reads) {
             RecolourSlides(
                 app, "1,2,3,4,5,6,7,8,9,10,11",
                 [&] {
                     ++reads.background;
                     return 2;
                 },
                 [&] {
                     ++reads.text;
                     return 4;
                 });
         },
         // The background list is read before the first call, the text list
         // only once the background change is done.
         [](std::size_t failingStep) {
             return ListReads{1, failingStep > 6 ? 1 : 0};
         }},
    };
    return commands;
}

enum class Where { Lookup, Invoke, NextCall };

struct FailureKind {
    const char* name;
    Failure failure;
    Where where;
    const std::type_info& raised;
    // The message, from the member of the failing step.
    std::function<std::string(const std::string& member)> message;
};

std::function<std::string(const std::string&)> Fixed(std::string text) {
    return [text](const std::string&) { return text; };
}

const std::vector<FailureKind>& FailureKinds() {
    static const std::vector<FailureKind> kinds = {
        {"host exception with a description", Failure::Exception("Slides are locked in this view.\r\n", E_FAIL),
         Where::Invoke, typeid(EOleException), Fixed("Slides are locked in this view")},
        {"host exception with a description filled in late",
         Failure::DeferredException("The presentation is read-only.", E_FAIL), Where::Invoke, typeid(EOleException),
         Fixed("The presentation is read-only")},
        {"host exception without a description", Failure::Exception("", E_ACCESSDENIED), Where::Invoke,
         typeid(EOleException), Fixed(SystemText(E_ACCESSDENIED, "Access is denied"))},
        {"host exception without a description or a system text", Failure::Exception("", 0x8004ABCD), Where::Invoke,
         typeid(EOleException), Fixed("OLE error 8004ABCD")},
        {"unknown name", Failure::UnknownName(), Where::Lookup, typeid(EOleError),
         [](const std::string& member) { return "Method '" + member + "' not supported by automation object"; }},
        {"negative code at lookup", Failure::LookupCode(E_OUTOFMEMORY), Where::Lookup, typeid(EOleSysError),
         Fixed(SystemText(E_OUTOFMEMORY, "Not enough memory resources are available to complete this operation"))},
        {"negative code with a system text", Failure::InvokeCode(RPC_E_DISCONNECTED), Where::Invoke,
         typeid(EOleSysError),
         Fixed(SystemText(RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients"))},
        {"negative code without a system text", Failure::InvokeCode(static_cast<HRESULT>(0x80041234)), Where::Invoke,
         typeid(EOleSysError), Fixed("OLE error 80041234")},
        {"S_FALSE", Failure::InvokeCode(S_FALSE), Where::Invoke, typeid(EOleSysError),
         Fixed(SystemText(S_FALSE, "Incorrect function"))},
        {"a number where a dispatch reference belongs", Failure::ResultInt(7), Where::NextCall,
         typeid(EVariantInvalidOpError), Fixed("Invalid variant operation")},
        {"an unknown where a dispatch reference belongs", Failure::ResultUnknown(), Where::NextCall, typeid(EOleError),
         Fixed("Variant does not reference an automation object")},
    };
    return kinds;
}

// The table the faults are injected along is the chain each command makes.
class FaultTableChain : public testing::TestWithParam<Command> {};

TEST_P(FaultTableChain, IsTheChainTheCommandMakes) {
    const Command& command = GetParam();
    const testhost::LeakGuard leaks;
    testhost::RecordingHost host;
    Variant app = host.NewApp();
    host.ClearLog();
    ListReads reads;
    command.run(app, reads);
    testhost::ExpectChain(host.Invokes(), command.name, host.IdOf(app.Get().pdispVal));
    app.Clear();
    EXPECT_EQ(host.LiveObjects(), 0u);
    leaks.ExpectNoneLeft();
}

INSTANTIATE_TEST_SUITE_P(EachCommand, FaultTableChain, testing::ValuesIn(Commands()),
                         [](const testing::TestParamInfo<Command>& info) { return std::string(info.param.name); });

// One cell of the table: a command failed at one of its calls in one way.
struct FaultCase {
    const Command* command;
    std::size_t step;  // 1-based
    const FailureKind* kind;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.command->name << ", call " << c.step << ": " << c.kind->name;
}

const std::vector<FaultCase>& FaultCases() {
    static const std::vector<FaultCase> cases = [] {
        std::vector<FaultCase> all;
        for (const Command& command : Commands()) {
            const std::vector<testhost::ChainStep>& steps = testhost::ChainOf(command.name);
            for (std::size_t step = 1; step <= steps.size(); ++step) {
                for (const FailureKind& kind : FailureKinds()) {
                    // A wrong result only shows when a later call takes it as its target.
                    if (kind.where == Where::NextCall && !steps[step - 1].resultTaken) continue;
                    all.push_back({&command, step, &kind});
                }
            }
        }
        return all;
    }();
    return cases;
}

// Every command, every call, every kind: a table that lost rows would pass unseen.
TEST(FaultTable, HasACaseForEveryCommandCallAndKind) {
    EXPECT_EQ(FaultCases().size(), 9u * (1 + 1 + 2 + 2 + 3 + 12) + 2u * (1 + 1 + 2 + 10));
}

class FaultTable : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, FailsWithTheExactMessageAndNothingMoreOrLeftOver) {
    const Command& command = *GetParam().command;
    const std::size_t step = GetParam().step;
    const FailureKind& kind = *GetParam().kind;
    const std::vector<testhost::ChainStep>& steps = testhost::ChainOf(command.name);

    const testhost::LeakGuard leaks;
    testhost::RecordingHost host;
    Variant app = host.NewApp();
    const int appId = host.IdOf(app.Get().pdispVal);
    host.ClearLog();
    host.FailCall(static_cast<int>(step), kind.failure);

    ListReads reads;
    EXPECT_TRUE(testhost::Throws<Exception>([&] { command.run(app, reads); },
                                            [&](const Exception& failure) {
                                                EXPECT_EQ(typeid(failure), kind.raised) << typeid(failure).name();
                                                const std::string& failingMember =
                                                    steps[(kind.where == Where::NextCall ? step : step - 1)].member;
                                                EXPECT_EQ(failure.Message(), kind.message(failingMember));
                                            }))
        << "the command reported success";

    // The rest of the command never reaches the host: the calls made are the chain's first ones.
    const std::size_t invoked = kind.where == Where::Lookup ? step - 1 : step;
    EXPECT_EQ(host.Invokes().size(), invoked);
    EXPECT_EQ(host.Lookups().size(), step);
    std::vector<std::string> chainSoFar;
    for (std::size_t k = 0; k < invoked && k < steps.size(); ++k) chainSoFar.emplace_back(steps[k].member);
    EXPECT_EQ(host.InvokedMembers(), chainSoFar);
    EXPECT_EQ(reads, command.readsBefore(kind.where == Where::NextCall ? step + 1 : step));

    // Only the program's own reference to the application is left.
    EXPECT_EQ(host.LiveObjects(), 1u);
    EXPECT_EQ(host.RefCount(appId), 1u);
    EXPECT_EQ(app.Type(), VT_DISPATCH);
    app.Clear();
    EXPECT_EQ(host.LiveObjects(), 0u);
    leaks.ExpectNoneLeft();
}

INSTANTIATE_TEST_SUITE_P(EachCommandCallAndKind, FaultTable, testing::ValuesIn(FaultCases()),
                         [](const testing::TestParamInfo<FaultCase>& info) {
                             const FaultCase& c = info.param;
                             return std::string(c.command->name) + "_" + std::to_string(c.step) + "_" +
                                    testhost::ChainOf(c.command->name)[c.step - 1].member + "_" +
                                    testhost::DescriptionName(c.kind->name);
                         });

}  // namespace
