// ParseInteger on decimal pieces against std::from_chars, the limit for
// turning decimal text into a 32-bit integer.
#include "recolour/SlideNumbers.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace {

// Slide numbers as typed, and the edges of the range.
constexpr std::array<std::string_view, 12> kPieces = {
    "1", "7", "11", "42", "100", "365", "2024", "65535", "123456", "-17", "2147483647", "-2147483648",
};

void ParseIntegerDecimal(benchmark::State& state) {
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::string_view piece : kPieces) sum ^= ParseInteger(piece);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPieces.size()));
}
BENCHMARK(ParseIntegerDecimal);

void FromCharsDecimal(benchmark::State& state) {
    for (auto _ : state) {
        std::int32_t sum = 0;
        for (std::string_view piece : kPieces) {
            std::int32_t value = 0;
            std::from_chars(piece.data(), piece.data() + piece.size(), value);
            sum ^= value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kPieces.size()));
}
BENCHMARK(FromCharsDecimal);

}  // namespace
