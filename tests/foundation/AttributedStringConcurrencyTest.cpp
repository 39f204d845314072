// Attributed strings that share their contents, used from many threads: one
// thread edits its mutable string and hands out immutable copies of it while
// others copy those, read them, edit their own mutable copies and drop them.
// Every copy must read as the state it was taken in, and the run must be
// clean under ThreadSanitizer.
#include "foundation/NSMutableAttributedString.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The text of a state is its generation; the attribute "g" over the whole
// text holds the same number as a string.
bool consistent(NSAttributedString* s) {
    if (s->length() == 0) {
        return false;
    }
    Ref<objc_object> g = s->attribute("g"_ns.get(), s->length() - 1);
    auto* text = objc_cast<NSString>(g.get());
    return text && text->text() == s->string()->text();
}

TEST(AttributedStringConcurrency, CopiesReadTheirStateWhileTheSourceChanges) {
    constexpr int kReaders = 6;
    constexpr int kGenerations = 2000;
    Ref<NSString> name = "g"_ns;
    Ref<NSMutableAttributedString> source = NSMutableAttributedString::make("0"_ns);
    source->addAttribute(name.get(), "0"_ns.get(), NSMakeRange(0, 1));

    std::mutex lock;
    Ref<NSAttributedString> published = source->copy();
    std::atomic<bool> done{false};
    std::atomic<long> bad{0};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t) {
        readers.emplace_back([&, t] {
            Ref<NSString> mine = NSString::make("r" + std::to_string(t));
            while (!done.load(std::memory_order_relaxed)) {
                Ref<NSAttributedString> state;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    state = published;
                }
                if (!state) {
                    continue;
                }
                Ref<NSMutableAttributedString> copy =
                    NSMutableAttributedString::alloc()->initWithAttributedString(state.get());
                Ref<NSAttributedString> again = copy->copy();
                copy->addAttribute(mine.get(), mine.get(), NSMakeRange(0, copy->length()));
                copy->replaceCharactersInRange(NSMakeRange(0, 0), "x"_ns.get());
                if (!consistent(state.get()) || !consistent(again.get()) ||
                    !again->isEqualToAttributedString(state.get()) ||
                    copy->string()->text() != "x" + state->string()->text()) {
                    ++bad;
                }
                ++reads;
            }
        });
    }

    // The copy handed out is withdrawn before each edit, so that the edit
    // finds the contents either still held by a reader (and copies them) or
    // released by the last reader on its own thread (and changes them in
    // place).
    for (int g = 1; g <= kGenerations; ++g) {
        {
            std::lock_guard<std::mutex> hold(lock);
            published = nullptr;
        }
        Ref<NSString> text = NSString::make(std::to_string(g));
        source->replaceCharactersInRange(NSMakeRange(0, source->length()), text.get());
        source->addAttribute(name.get(), text.get(), NSMakeRange(0, source->length()));
        Ref<NSAttributedString> next = source->copy();
        std::lock_guard<std::mutex> hold(lock);
        published = next;
    }
    while (reads.load() < 2000) {
        std::this_thread::yield();
    }
    done = true;
    for (auto& t : readers) {
        t.join();
    }
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(source->string()->text(), std::to_string(kGenerations));
    EXPECT_TRUE(consistent(source.get()));
}

} // namespace
