// libFuzzer target: ParseInteger and BuildSlideNumbers against a reference
// written another way (a plain grammar, 128-bit arithmetic and a stream split),
// for any bytes at all.
#include "platform/ole/OleLayer.h"
#include "recolour/SlideNumbers.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Aborts instead of throwing, so the catch blocks in the callers can't swallow a mismatch and
// libFuzzer sees a crash. Since it never returns, code after a call may rely on the checked
// condition.
[[noreturn]] void Mismatch(std::string_view what, std::string_view input) {
    std::fprintf(stderr, "recolour_fuzz: %.*s for input of %zu bytes: '", static_cast<int>(what.size()), what.data(),
                 input.size());
    // The unsigned type keeps bytes above 127 from turning negative; a newline is shown as \x0A.
    for (unsigned char c : input) std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02X", c);
    std::fprintf(stderr, "'\n");
    std::abort();
}

bool AllOf(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// The integer grammar read as: blanks, sign, prefix, digits; the value taken in
// 128 bits once leading zeros are gone, then brought into range.
std::optional<std::int32_t> ReferenceParse(std::string_view piece) {
    // Only spaces are skipped, and only in front. A tab or a trailing space reaches the digit
    // check and is refused.
    const std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    std::string_view rest = piece.substr(first);

    __int128 sign = 1;
    // The sign comes before the prefix: "-$10" gives -16, while "$-10" is refused.
    if (rest.starts_with('-') || rest.starts_with('+')) {
        if (rest.front() == '-') sign = -1;
        rest.remove_prefix(1);
    }
    int base = 10;
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16;
        rest.remove_prefix(2);
    } else if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        base = 16;
        rest.remove_prefix(1);
    }
    // A lone "-" or "0x" ends here. AllOf is true for empty text, so it would let them through.
    if (rest.empty()) return std::nullopt;
    if (!AllOf(rest, base == 16 ? "0123456789abcdefABCDEF" : "0123456789")) return std::nullopt;

    const std::size_t significant = rest.find_first_not_of('0');
    // All zeros would leave no digits, so a single "0" stands in for them.
    const std::string_view digits = significant == std::string_view::npos ? "0" : rest.substr(significant);
    // Twelve digits stay below 16^12 = 2^48, so the loop below can't overflow however long the
    // input is.
    if (digits.size() > 12) return std::nullopt;  // far beyond 32 bits either way
    __int128 magnitude = 0;
    for (char c : digits) {
        // Setting bit 0x20 folds capitals to small letters: 'F' becomes 'f', which gives 15.
        const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        magnitude = magnitude * base + digit;
    }

    const __int128 twoTo31 = __int128{1} << 31;
    const __int128 twoTo32 = __int128{1} << 32;
    if (base == 10) {
        const __int128 value = sign * magnitude;
        // Decimal must fit the signed range: -2147483648 passes, 2147483648 is refused.
        if (value < -twoTo31 || value >= twoTo31) return std::nullopt;
        return static_cast<std::int32_t>(value);
    }
    // Hexadecimal is limited by its magnitude before the sign, so it may use all 32 bits.
    if (magnitude >= twoTo32) return std::nullopt;
    // The remainder keeps the sign of its left side, hence the correction below. "$FFFFFFFF" ends
    // as -1, and "-$FFFFFFFF" goes from -4294967295 to 1.
    __int128 value = (sign * magnitude) % twoTo32;  // the 32 bits, wrapped
    if (value < 0) value += twoTo32;
    if (value >= twoTo31) value -= twoTo32;
    return static_cast<std::int32_t>(value);
}

// Quotes the piece whole, leading blanks included. Both the single-piece check and the reference
// list expect this wording.
std::string NotAnInteger(std::string_view piece) {
    return "'" + std::string(piece) + "' is not a valid integer value";
}

void CheckParse(std::string_view piece) {
    const std::optional<std::int32_t> expected = ReferenceParse(piece);
    try {
        const std::int32_t got = ParseInteger(piece);
        if (!expected) Mismatch("ParseInteger converted a piece the reference refuses", piece);
        if (got != *expected) Mismatch("ParseInteger gave another value", piece);
    } catch (const EConvertError& e) {
        if (expected) Mismatch("ParseInteger refused a piece the reference converts", piece);
        if (e.Message() != NotAnInteger(piece)) Mismatch("ParseInteger's message", piece);
    }
}

// When failure is set, numbers holds just the pieces before it, so failure has to be tested first.
struct Outcome {
    std::vector<std::int32_t> numbers;
    std::optional<std::string> failure;
};

// getline at "," gives the pieces in order, and like the command it drops the
// empty remainder after a last comma.
Outcome ReferenceBuild(std::string_view text) {
    Outcome outcome;
    std::istringstream stream{std::string(text)};
    std::string piece;
    // Empty text yields no pieces and succeeds with no numbers, but the empty middle piece of
    // "1,,2" is refused.
    while (std::getline(stream, piece, ',')) {
        const std::optional<std::int32_t> number = ReferenceParse(piece);
        if (!number) {
            outcome.failure = NotAnInteger(piece);
            return outcome;
        }
        // Tested after parsing, so a twelfth piece that is malformed is reported as a bad integer,
        // not as one too many.
        if (outcome.numbers.size() == 11) {
            outcome.failure = "No more than 11 slide numbers can be given";
            return outcome;
        }
        outcome.numbers.push_back(*number);
    }
    return outcome;
}

// The array has eleven elements however many numbers were given: "3,5" fills slots 0 and 1 and
// leaves 2 to 10 as VT_EMPTY.
void CheckSelection(const Variant& selection, const std::vector<std::int32_t>& numbers, std::string_view text) {
    if (selection.Type() != (VT_ARRAY | VT_VARIANT)) Mismatch("selection type", text);
    SAFEARRAY* array = selection.Get().parray;
    LONG lower = -1;
    LONG upper = -1;
    VARTYPE elementType = VT_EMPTY;
    // The null test must come first, as the later calls use the array. Both bounds are inclusive.
    if (array == nullptr || SafeArrayGetDim(array) != 1 || SafeArrayGetLBound(array, 1, &lower) != S_OK ||
        SafeArrayGetUBound(array, 1, &upper) != S_OK || lower != 0 || upper != 10 ||
        SafeArrayGetVartype(array, &elementType) != S_OK || elementType != VT_VARIANT)
        Mismatch("selection shape", text);
    for (LONG k = 0; k <= 10; ++k) {
        Variant element;
        if (SafeArrayGetElement(array, &k, element.Receive()) != S_OK) Mismatch("element read", text);
        const auto slot = static_cast<std::size_t>(k);
        if (slot < numbers.size()) {
            if (element.Type() != VT_I4 || element.Get().lVal != numbers[slot]) Mismatch("filled element", text);
        } else if (element.Type() != VT_EMPTY) {
            Mismatch("unfilled element", text);
        }
    }
}

void CheckBuild(std::string_view text) {
    const Outcome expected = ReferenceBuild(text);
    try {
        const Variant selection = BuildSlideNumbers(text);
        if (expected.failure) Mismatch("BuildSlideNumbers built a selection the reference refuses", text);
        CheckSelection(selection, expected.numbers, text);
    } catch (const Exception& e) {
        if (!expected.failure) Mismatch("BuildSlideNumbers refused a text the reference takes", text);
        if (e.Message() != *expected.failure) Mismatch("BuildSlideNumbers' message", text);
    }

    // A text that builds reports the array that cannot be made, and nothing else.
    if (!expected.failure) {
        // This setting outlasts the call, so each way on from here switches it off; otherwise the
        // next input would fail at its first build.
        platform::ole::SetSafeArrayCreateFailure(true);
        try {
            const Variant selection = BuildSlideNumbers(text);
            platform::ole::SetSafeArrayCreateFailure(false);
            Mismatch("BuildSlideNumbers built a selection without an array", text);
        } catch (const EVariantError& e) {
            if (e.Message() != "Error creating variant or safe array") Mismatch("array failure message", text);
        }
        platform::ole::SetSafeArrayCreateFailure(false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Compared with a count taken per input, because libFuzzer runs many inputs in one process.
    const std::size_t arraysBefore = platform::ole::LiveSafeArrayCount();
    CheckParse(input);
    CheckBuild(input);
    // The selections were local to CheckBuild, so their arrays must be gone by now, after refusals
    // and forced failures too.
    if (platform::ole::LiveSafeArrayCount() != arraysBefore) Mismatch("an array outlived its selection", input);
    return 0;
}
