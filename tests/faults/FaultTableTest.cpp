// One table: every command that calls the host through IDispatch, failed at
// each of its calls in each way a host can fail. The message must be the
// exact one, no later call may reach the host, and every object, string and
// array must come back.
#include "CommandChains.h"
#include "HostCommands.h"
#include "LeakGuard.h"
#include "OleErrors.h"
#include "RecolourCommand.h"
#include "RecordingHost.h"
#include "SystemText.h"
#include "Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using testhost::Failure;

struct Command {
    const char* name;  // its chain in CommandChains.h
    std::function<void(const Variant& app, int& listReads)> run;
    // How many colour-list reads a command failing at step k (1-based) has made.
    std::function<int(std::size_t failingStep)> listReadsBefore = [](std::size_t) { return 0; };
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"ShowHost", [](const Variant& app, int&) { ShowHost(app, true); }},
        {"QuitHost", [](const Variant& app, int&) { QuitHost(app); }},
        {"AddPresentation", [](const Variant& app, int&) { AddPresentation(app); }},
        {"CloseActivePresentation", [](const Variant& app, int&) { CloseActivePresentation(app); }},
        {"AddSlide", [](const Variant& app, int&) { AddSlide(app); }},
        // Button6 with eleven numbers and both lists set: twelve calls.
        {"RecolourSlides",
         [](const Variant& app, int& listReads) {
             RecolourSlides(
                 app, "1,2,3,4,5,6,7,8,9,10,11",
                 [&] {
                     ++listReads;
                     return 2;
                 },
                 [&] {
                     ++listReads;
                     return 4;
                 });
         },
         // The text list is read only once the background change is done.
         [](std::size_t failingStep) { return failingStep <= 6 ? 1 : 2; }},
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
TEST(FaultTable, EachCommandMakesTheChainOfTheTable) {
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        const testhost::LeakGuard leaks;
        testhost::RecordingHost host;
        Variant app = host.NewApp();
        host.ClearLog();
        int listReads = 0;
        command.run(app, listReads);
        testhost::ExpectChain(host.Invokes(), command.name, host.IdOf(app.Get().pdispVal));
        app.Clear();
        EXPECT_EQ(host.LiveObjects(), 0u);
        leaks.ExpectNoneLeft();
    }
}

TEST(FaultTable, EveryCommandFailsAtEachHostCallWithTheExactMessageAndNothingMoreOrLeftOver) {
    int cases = 0;
    for (const Command& command : Commands()) {
        const std::vector<testhost::ChainStep>& steps = testhost::ChainOf(command.name);
        for (std::size_t step = 1; step <= steps.size(); ++step) {
            for (const FailureKind& kind : FailureKinds()) {
                // A wrong result only shows when a later call takes it as its target.
                if (kind.where == Where::NextCall && !steps[step - 1].resultTaken) continue;
                SCOPED_TRACE(testing::Message() << command.name << ", call " << step << " (" << steps[step - 1].member
                                                << "): " << kind.name);
                ++cases;

                const testhost::LeakGuard leaks;
                testhost::RecordingHost host;
                Variant app = host.NewApp();
                const int appId = host.IdOf(app.Get().pdispVal);
                host.ClearLog();
                host.FailCall(static_cast<int>(step), kind.failure);

                int listReads = 0;
                EXPECT_TRUE(
                    testhost::Throws<Exception>([&] { command.run(app, listReads); },
                                                [&](const Exception& failure) {
                                                    EXPECT_EQ(typeid(failure), kind.raised) << typeid(failure).name();
                                                    const std::string& failingMember =
                                                        steps[(kind.where == Where::NextCall ? step : step - 1)].member;
                                                    EXPECT_EQ(failure.Message(), kind.message(failingMember));
                                                }))
                    << "the command reported success";

                // The rest of the command never reaches the host.
                const std::size_t invoked = kind.where == Where::Lookup ? step - 1 : step;
                EXPECT_EQ(host.Invokes().size(), invoked);
                EXPECT_EQ(host.Lookups().size(), step);
                EXPECT_EQ(listReads, command.listReadsBefore(kind.where == Where::NextCall ? step + 1 : step));

                // Only the program's own reference to the application is left.
                EXPECT_EQ(host.LiveObjects(), 1u);
                EXPECT_EQ(host.RefCount(appId), 1u);
                EXPECT_EQ(app.Type(), VT_DISPATCH);
                app.Clear();
                EXPECT_EQ(host.LiveObjects(), 0u);
                leaks.ExpectNoneLeft();
            }
        }
    }
    // Every command, every call, every kind: a table that lost rows would pass unseen.
    EXPECT_EQ(cases, 9 * (1 + 1 + 2 + 2 + 3 + 12) + 2 * (1 + 1 + 2 + 10));
}

}  // namespace
