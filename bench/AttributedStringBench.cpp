// Copying an attributed message as the rich-text recolouring does before
// every drawing (initWithAttributedString: on a new mutable string): a
// 200-unit message of five runs with colours, a font and a link. The copy
// shares its source's text and runs (one reference-counted block), so it
// should cost about what making the plain 200-character string alone does.
#include "AttributedMessage.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using bench::message;
using bench::messageText;

void BM_AttributedStringCopy(benchmark::State& state) {
    Ref<NSAttributedString> source = message();
    if (source->length() != 200) {
        state.SkipWithError("the fixture is not 200 units long");
        return;
    }
    for (auto _ : state) {
        Ref<NSMutableAttributedString> copy =
            NSMutableAttributedString::alloc()->initWithAttributedString(source.get());
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_AttributedStringCopy);

void BM_AttributedStringPlainText(benchmark::State& state) {
    const std::string text = messageText();
    for (auto _ : state) {
        Ref<NSString> s = NSString::make(text);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_AttributedStringPlainText);

} // namespace
