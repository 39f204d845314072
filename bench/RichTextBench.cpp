// The rich-text recolouring Messenger's bubbles pay before every drawing:
// -[FBRichTextState updateTextColor] on a state holding the shared 200-unit
// message of five runs and no truncation text, held against one
// initWithAttributedString: copy of that message (BM_AttributedStringCopy).
// Each call copies the string the last one stored and sets three attributes
// over it, so the state stays the same size from one iteration to the next.
#include "AddOnRows.h"
#include "AttributedMessage.h"

#include <benchmark/benchmark.h>

namespace {

void BM_UpdateTextColor(benchmark::State& state) {
    bench::loadMessengerFramework();
    bench::installRowsOf("FBRichTextState");
    Class cls = objc_getClass("FBRichTextState");
    if (!cls) {
        state.SkipWithError("Messenger's FBRichTextState is missing");
        return;
    }
    Ref<NSObject> richText = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
    richText = send<Ref<NSObject>>(
        richText.get(), NYX_SEL("initWithAttributedString:truncationAttributedString:"),
        bench::message().get(), static_cast<NSAttributedString*>(nullptr));
    const SEL update = sel_registerName("updateTextColor");
    if (!richText || !richText->respondsToSelector(update)) {
        state.SkipWithError("the state does not answer updateTextColor");
        return;
    }
    for (auto _ : state) {
        send<void>(richText.get(), update);
    }
    benchmark::DoNotOptimize(richText.get());
}
BENCHMARK(BM_UpdateTextColor);

} // namespace
