// One assertion for "this throws that kind of failure, with that message":
//
//   EXPECT_TRUE(ThrowsWithMessage<EOleError>([&] { Get(app, "Nope"); }, "Method 'Nope' not ..."));
//   EXPECT_TRUE(Throws<EOleSysError>([&] { StartHost(app); },
//                                    [&](const EOleSysError& e) { EXPECT_EQ(e.ErrorCode(), code); }));
//
// A failure of another kind is caught too, and reported as the assertion's
// failure with its type and text, so the test goes on to its next check.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace testhost {

// Whether body throws an E (or a kind derived from it); inspect sees the
// failure itself, as thrown, to check more than its kind.
template <class E, class Body, class Inspect>
testing::AssertionResult Throws(Body&& body, Inspect&& inspect) {
    try {
        std::forward<Body>(body)();
    } catch (const E& failure) {
        std::forward<Inspect>(inspect)(failure);
        return testing::AssertionSuccess();
    } catch (const std::exception& other) {
        return testing::AssertionFailure() << "a " << typeid(other).name() << " was thrown, not a " << typeid(E).name()
                                           << ": \"" << other.what() << "\"";
    } catch (...) {
        return testing::AssertionFailure()
               << "something other than a std::exception was thrown, not a " << typeid(E).name();
    }
    return testing::AssertionFailure() << "nothing was thrown";
}

// Whether body throws an E (or a kind derived from it) whose Message() is message.
template <class E, class Body>
testing::AssertionResult ThrowsWithMessage(Body&& body, std::string_view message) {
    std::string thrown;
    const testing::AssertionResult threw =
        Throws<E>(std::forward<Body>(body), [&](const E& failure) { thrown = failure.Message(); });
    if (!threw) return threw;
    if (thrown == message) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the message is \"" << thrown << "\", not \"" << message << "\"";
}

}  // namespace testhost
