// Attributed strings: runs and effective ranges, coalescing after every
// change, the raising cases, copies, equality, replacing characters and
// UTF-16 counting.
#include "../support/CaseNames.h"
#include "../support/NSLogCapture.h"
#include "../support/RaisedName.h"
#include "foundation/NSMutableAttributedString.h"
#include "objc/NSException.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <regex>
#include <tuple>

namespace {

using testsupport::caseName;
using testsupport::NSLogCapture;
using testsupport::PrintTo;
using testsupport::raisedName;

// Keys and values both become NSString objects. An empty list is accepted and gives an empty
// dictionary, which the change-at-end table uses to clear a stretch of text.
Ref<NSDictionary> attrs(std::vector<std::pair<const char*, const char*>> entries) {
    std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> pairs;
    for (auto [k, v] : entries) {
        pairs.emplace_back(NSString::make(k), NSString::make(v));
    }
    return NSDictionary::make(std::move(pairs));
}

// "0-2{} 2-5{c=r}": each run as its effective range and its attributes
// (keys sorted), walked through attributesAtIndex:effectiveRange:, so a run
// that failed to coalesce shows as two.
std::string runsOf(NSAttributedString* s) {
    std::string out;
    for (unsigned long i = 0; i < s->length();) {
        // The start value lies outside these short test strings, so a call that leaves the range
        // unwritten is caught by the check below: location 99 is greater than i.
        NSRange range{99, 99};
        Ref<NSDictionary> d = s->attributesAtIndex(i, &range);
        std::vector<std::string> entries;
        for (const auto& [k, v] : d->entries()) {
            entries.push_back(objc_description(k)->text() + "=" + objc_description(v)->text());
        }
        // Sorted so that the result does not depend on the order in which the dictionary yields
        // its entries: a run holding f=x and c=r always prints as {c=r,f=x}.
        std::sort(entries.begin(), entries.end());
        std::string joined;
        for (const auto& e : entries) {
            joined += (joined.empty() ? "" : ",") + e;
        }
        out += (out.empty() ? "" : " ") + std::to_string(range.location) + "-" +
               std::to_string(NSMaxRange(range)) + "{" + joined + "}";
        // The loop steps by the end of the returned range, so a range ending at or before i would
        // keep it going forever. Such a range ends the walk with a note that no expected string
        // contains. A range that merely starts before i gets through, but prints overlapping
        // bounds and so still fails the comparison.
        if (range.location > i || NSMaxRange(range) <= i) {
            return out + " (range misses index " + std::to_string(i) + ")";
        }
        i = NSMaxRange(range);
    }
    return out;
}

// "0123456789" with c=r over 2..5 and c=b over 5..8.
Ref<NSMutableAttributedString> base() {
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("0123456789"_ns);
    // Ranges are given as location and length, while runsOf prints start and end: location 2 with
    // length 3 appears as 2-5.
    s->setAttributes(attrs({{"c", "r"}}), NSMakeRange(2, 3));
    s->setAttributes(attrs({{"c", "b"}}), NSMakeRange(5, 3));
    return s;
}

// What runsOf must print for an untouched base(). The raise, copy and sharing tests compare
// against it to show that nothing changed, so it has to be kept in step with base().
constexpr const char* kBaseRuns = "0-2{} 2-5{c=r} 5-8{c=b} 8-10{}";

// Checks the fixture by itself, so that a fault in building it is seen here and not only through
// the many tables that start from it.
TEST(AttributedString, BaseFixtureHasItsThreeRuns) {
    EXPECT_EQ(runsOf(base().get()), kBaseRuns);
}

// One edit of a fresh base() with the text and runs it must leave. The sharing suites run the same
// rows on copies, and sometimes twice in one test, so an edit may use only the string it is given
// and must keep no state between calls.
struct EditCase {
    const char* name;
    std::function<void(NSMutableAttributedString*)> edit;
    const char* text;
    const char* runs;
};

class AttributedStringEdit : public testing::TestWithParam<EditCase> {};

TEST_P(AttributedStringEdit, LeavesCoalescedRuns) {
    Ref<NSMutableAttributedString> s = base();
    GetParam().edit(s.get());
    EXPECT_EQ(s->string()->text(), GetParam().text);
    // The length is counted in UTF-16 units while the expected text is UTF-8, so the byte count of
    // the literal would be wrong for the row that inserts a character outside the BMP.
    EXPECT_EQ(s->length(), utf16Length(GetParam().text));
    EXPECT_EQ(runsOf(s.get()), GetParam().runs);
}

// Returns a plain pointer that stays valid after the call, because the static vector holds a
// reference until the program ends. Growing the vector moves the references and not the strings,
// so earlier pointers survive it. The vector has no lock, so calls must not overlap on different
// threads.
NSString* key(const char* k) {
    static std::vector<Ref<NSString>> kept;
    kept.push_back(NSString::make(k));
    return kept.back().get();
}

// Expected runs are always the fully joined form. As an example, adding f=x over 3..6 cuts the
// runs 2-5 and 5-8 at 3 and at 6, and keeps the old boundary at 5 because c still differs there.
const EditCase kEdits[] = {
    {"AddSameValueJoinsRuns",
     [](auto* s) { s->addAttribute(key("c"), "r"_ns.get(), NSMakeRange(5, 3)); }, "0123456789",
     "0-2{} 2-8{c=r} 8-10{}"},
    // The very object a run already holds: the run is split and joined
    // again, and only the runs that held something else change.
    {"AddHeldValueInsideRunKeepsTheRun",
     [](auto* s) {
         // Index 3 lies in the run 2-5, so this is the object that run holds, not merely an equal
         // one. The reference keeps it alive while addAttribute works on the run it came from.
         Ref<objc_object> held = s->attribute(key("c"), 3, nullptr);
         s->addAttribute(key("c"), held.get(), NSMakeRange(3, 1));
     },
     "0123456789", kBaseRuns},
    {"AddHeldValueAcrossRunsChangesTheOthers",
     [](auto* s) {
         // The range 3..7 covers the end of the run that already holds this object and the first
         // two characters of the c=b run. Only 5..7 changes value, so c=r grows to 2-7 and c=b
         // shrinks to 7-8.
         Ref<objc_object> held = s->attribute(key("c"), 3, nullptr);
         s->addAttribute(key("c"), held.get(), NSMakeRange(3, 4));
     },
     "0123456789", "0-2{} 2-7{c=r} 7-8{c=b} 8-10{}"},
    {"AddAcrossRunsSplitsBothEnds",
     [](auto* s) { s->addAttribute(key("f"), "x"_ns.get(), NSMakeRange(3, 3)); }, "0123456789",
     "0-2{} 2-3{c=r} 3-5{c=r,f=x} 5-6{c=b,f=x} 6-8{c=b} 8-10{}"},
    {"AddOverWholeStringLeavesOneRun",
     [](auto* s) { s->addAttribute(key("c"), "r"_ns.get(), NSMakeRange(0, 10)); }, "0123456789",
     "0-10{c=r}"},
    {"AddInsideRunKeepsOthers",
     [](auto* s) { s->addAttribute(key("f"), "x"_ns.get(), NSMakeRange(3, 1)); }, "0123456789",
     "0-2{} 2-3{c=r} 3-4{c=r,f=x} 4-5{c=r} 5-8{c=b} 8-10{}"},
    {"AddEmptyRangeChangesNothing",
     [](auto* s) { s->addAttribute(key("c"), "z"_ns.get(), NSMakeRange(4, 0)); }, "0123456789",
     kBaseRuns},
    {"AddAttributesMergesIntoEachRun",
     [](auto* s) {
         // The merge gives 0..2 both attributes and adds only f=x to 2..5, which already has c=r.
         // The two runs end up equal, so they must join into 0-5.
         s->addAttributes(attrs({{"c", "r"}, {"f", "x"}}), NSMakeRange(0, 5));
     },
     "0123456789", "0-5{c=r,f=x} 5-8{c=b} 8-10{}"},
    {"SetNilClearsAndJoins", [](auto* s) { s->setAttributes(nullptr, NSMakeRange(2, 6)); },
     "0123456789", "0-10{}"},
    {"SetReplacesAllAttributes",
     [](auto* s) {
         // Puts f on every run first, so that the next call shows replacing and not merging: 2..5
         // loses its f, and therefore does not join 5..8, which has the same c but still has f=x.
         s->addAttribute(key("f"), "x"_ns.get(), NSMakeRange(0, 10));
         s->setAttributes(attrs({{"c", "b"}}), NSMakeRange(2, 3));
     },
     "0123456789", "0-2{f=x} 2-5{c=b} 5-8{c=b,f=x} 8-10{f=x}"},
    {"SetEqualToNeighboursJoinsThree",
     [](auto* s) {
         // Once 2..5 holds c=b it equals the run 5..8, so the boundary at 5 has to go.
         s->setAttributes(attrs({{"c", "b"}}), NSMakeRange(2, 3));
     },
     "0123456789", "0-2{} 2-8{c=b} 8-10{}"},
    {"RemoveEverywhereJoinsAll", [](auto* s) { s->removeAttribute(key("c"), NSMakeRange(0, 10)); },
     "0123456789", "0-10{}"},
    {"RemoveInsideRunSplitsIt", [](auto* s) { s->removeAttribute(key("c"), NSMakeRange(3, 1)); },
     "0123456789", "0-2{} 2-3{c=r} 3-4{} 4-5{c=r} 5-8{c=b} 8-10{}"},
    {"RemoveAbsentKeyChangesNothing",
     [](auto* s) { s->removeAttribute(key("f"), NSMakeRange(0, 10)); }, "0123456789", kBaseRuns},
    {"ReplaceTakesFirstReplacedCharactersAttributes",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(3, 2), "xyz"_ns.get()); }, "012xyz56789",
     "0-2{} 2-6{c=r} 6-9{c=b} 9-11{}"},
    {"InsertTakesPrecedingCharactersAttributes",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(5, 0), "+"_ns.get()); }, "01234+56789",
     "0-2{} 2-6{c=r} 6-9{c=b} 9-11{}"},
    {"InsertAtStartTakesFirstCharactersAttributes",
     [](auto* s) {
         // Gives the first character an attribute, since otherwise an insertion that took nothing
         // would look the same. With no character before index 0, the new one takes f=x from the
         // character that stood there, and the run grows from 0-2 to 0-3.
         s->setAttributes(attrs({{"f", "x"}}), NSMakeRange(0, 2));
         s->replaceCharactersInRange(NSMakeRange(0, 0), "+"_ns.get());
     },
     "+0123456789", "0-3{f=x} 3-6{c=r} 6-9{c=b} 9-11{}"},
    {"AppendTakesLastCharactersAttributes",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(10, 0), "!"_ns.get()); }, "0123456789!",
     "0-2{} 2-5{c=r} 5-8{c=b} 8-11{}"},
    {"DeleteWholeRunShiftsTheRest",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(2, 3), ""_ns.get()); }, "0156789",
     "0-2{} 2-5{c=b} 5-7{}"},
    {"DeleteAcrossRunsKeepsBothEnds",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(3, 4), ""_ns.get()); }, "012789",
     "0-2{} 2-3{c=r} 3-4{c=b} 4-6{}"},
    {"DeleteBetweenEqualRunsJoinsThem",
     [](auto* s) {
         // Makes the runs on either side of 5..8 equal. Deleting those three characters brings
         // 2..5 and the old 8..10 together, and they must become the single run 2-7.
         s->setAttributes(attrs({{"c", "r"}}), NSMakeRange(8, 2));
         s->replaceCharactersInRange(NSMakeRange(5, 3), ""_ns.get());
     },
     "0123489", "0-2{} 2-7{c=r}"},
    {"DeleteEverythingLeavesEmpty",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(0, 10), ""_ns.get()); }, "", ""},
    {"ReplaceWithNonBmpCountsTwoUnits",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(4, 3), "\xF0\x9F\x98\x80"_ns.get()); },
     "0123\xF0\x9F\x98\x80"
     "789",
     "0-2{} 2-6{c=r} 6-7{c=b} 7-9{}"},
};

INSTANTIATE_TEST_SUITE_P(Table, AttributedStringEdit, testing::ValuesIn(kEdits),
                         caseName<EditCase>);

// With no character before or after the insertion point there is nothing to take attributes from,
// so the new text forms one run without any.
TEST(AttributedString, InsertIntoEmptyStringHasNoAttributes) {
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make(""_ns);
    s->replaceCharactersInRange(NSMakeRange(0, 0), "ab"_ns.get());
    EXPECT_EQ(runsOf(s.get()), "0-2{}");
}

// One call that must be refused, and the name of the exception it must raise. Each call gets its
// own base() of ten characters, so index 10 is the first one past the end.
struct RaiseCase {
    const char* name;
    std::function<void(NSMutableAttributedString*)> call;
    const char* exception;
};

class AttributedStringRaise : public testing::TestWithParam<RaiseCase> {};

// Every refusal leaves the string as it was.
TEST_P(AttributedStringRaise, RaisesAndChangesNothing) {
    Ref<NSMutableAttributedString> s = base();
    // raisedName answers "nothing raised" when the call returns normally, so a missing exception
    // shows up as a plain mismatch of names.
    EXPECT_EQ(raisedName([&] { GetParam().call(s.get()); }), GetParam().exception);
    // Arguments have to be checked before the first change. An edit that worked run by run and
    // raised on reaching the end would leave part of its work behind and fail here.
    EXPECT_EQ(s->string()->text(), "0123456789");
    EXPECT_EQ(runsOf(s.get()), kBaseRuns);
}

// Covers empty ranges too: location 11 with length 0 raises on ten characters, while location 10
// with length 0 is accepted, which is how the edit table appends.
constexpr const char* kRange = "NSRangeException";
// Expected for a nil name, value, dictionary or string. A nil dictionary is refused by
// addAttributes only; setAttributes takes it as a request to clear.
constexpr const char* kInvalid = "NSInvalidArgumentException";

// The overflow row guards the bounds check itself: 5 + ULONG_MAX wraps round to 4, which is below
// the length of 10, so comparing only the sum with the length would let the range through. The
// last two rows initialise a string that already has contents, and those contents must survive the
// refusal.
const RaiseCase kRaises[] = {
    {"AttributesAtLength", [](auto* s) { s->attributesAtIndex(10); }, kRange},
    {"AttributesFarPast", [](auto* s) { s->attributesAtIndex(ULONG_MAX); }, kRange},
    {"AttributeAtLength", [](auto* s) { s->attribute(key("c"), 10); }, kRange},
    {"AddNilValue", [](auto* s) { s->addAttribute(key("c"), nullptr, NSMakeRange(0, 1)); },
     kInvalid},
    {"AddNilName", [](auto* s) { s->addAttribute(nullptr, "v"_ns.get(), NSMakeRange(0, 1)); },
     kInvalid},
    {"AddPastEnd", [](auto* s) { s->addAttribute(key("c"), "v"_ns.get(), NSMakeRange(8, 3)); },
     kRange},
    {"AddEmptyRangePastEnd",
     [](auto* s) { s->addAttribute(key("c"), "v"_ns.get(), NSMakeRange(11, 0)); }, kRange},
    {"AddRangeThatOverflows",
     [](auto* s) { s->addAttribute(key("c"), "v"_ns.get(), NSMakeRange(5, ULONG_MAX)); }, kRange},
    {"AddAttributesNil", [](auto* s) { s->addAttributes(nullptr, NSMakeRange(0, 1)); }, kInvalid},
    {"AddAttributesPastEnd",
     [](auto* s) {
         // Ends one past the last character, so most of the range is valid; even so, none of it
         // may be changed.
         s->addAttributes(attrs({{"c", "v"}}), NSMakeRange(0, 11));
     },
     kRange},
    {"SetPastEnd", [](auto* s) { s->setAttributes(nullptr, NSMakeRange(10, 1)); }, kRange},
    {"RemovePastEnd", [](auto* s) { s->removeAttribute(key("c"), NSMakeRange(9, 2)); }, kRange},
    {"RemoveNilName", [](auto* s) { s->removeAttribute(nullptr, NSMakeRange(0, 1)); }, kInvalid},
    {"ReplacePastEnd",
     [](auto* s) { s->replaceCharactersInRange(NSMakeRange(10, 1), "x"_ns.get()); }, kRange},
    {"ReplaceWithNil", [](auto* s) { s->replaceCharactersInRange(NSMakeRange(0, 1), nullptr); },
     kInvalid},
    {"ReinitWithNilString", [](auto* s) { s->initWithString(nullptr); }, kInvalid},
    {"ReinitWithNilAttributedString", [](auto* s) { s->initWithAttributedString(nullptr); },
     kInvalid},
};

INSTANTIATE_TEST_SUITE_P(Table, AttributedStringRaise, testing::ValuesIn(kRaises),
                         caseName<RaiseCase>);

TEST(AttributedString, IndexZeroOfEmptyStringRaises) {
    Ref<NSAttributedString> empty = NSAttributedString::make(""_ns);
    EXPECT_EQ(empty->length(), 0u);
    // An empty string has no valid index at all, so even 0 raises instead of answering an empty
    // dictionary.
    EXPECT_EQ(raisedName([&] { empty->attributesAtIndex(0); }), kRange);
    EXPECT_EQ(raisedName([&] { empty->attribute(key("c"), 0); }), kRange);
    // A string made by plain init is a valid empty one, and creating it must not run into the
    // index check above.
    EXPECT_EQ(raisedName([&] { NSAttributedString::alloc()->init(); }), "nothing raised");
}

struct AttributeCase {
    const char* name;
    const char* key;
    unsigned long index;
    const char* value; // nullptr: none
    // Location and length, not start and end: {2, 3} stands for the characters 2..5.
    NSRange effective;
};

class AttributeEffectiveRange : public testing::TestWithParam<AttributeCase> {};

// Over "0-2{} 2-3{c=r} 3-5{c=r,f=x} 5-6{c=b,f=x} 6-8{c=b} 8-10{}" the range
// of one attribute runs across runs that differ only in others.
TEST_P(AttributeEffectiveRange, IsLongestRangeOfThatValue) {
    Ref<NSMutableAttributedString> s = base();
    s->addAttribute(key("f"), "x"_ns.get(), NSMakeRange(3, 3));
    // Starts outside the string, so that a range never written by the call cannot match an
    // expected one by chance.
    NSRange range{99, 99};
    Ref<objc_object> value = s->attribute(key(GetParam().key), GetParam().index, &range);
    // Nil on either side is turned into "(none)", so that a missing value compares like any other
    // and a failure prints readable text.
    EXPECT_EQ(value ? objc_description(value.get())->text() : "(none)",
              GetParam().value ? GetParam().value : "(none)");
    EXPECT_EQ(range.location, GetParam().effective.location);
    EXPECT_EQ(range.length, GetParam().effective.length);
    // No range asked for: the same value.
    Ref<objc_object> again = s->attribute(key(GetParam().key), GetParam().index);
    // Compares pointers, not contents: both forms of the call must answer the very object stored
    // in the string.
    EXPECT_EQ(again.get(), value.get());
}

// Having no value counts as a value of its own. f is missing from 0-2 and from 2-3, which differ
// in c, so its range at index 0 is {0, 3}; a key that occurs nowhere covers the whole string. With
// c at index 3 the search must also go backwards, from the run 3-5 to its neighbour 2-3, giving
// {2, 3}.
const AttributeCase kAttributes[] = {
    {"ColourAcrossFontBoundary", "c", 3, "r", {2, 3}},
    {"ColourFromItsFirstRun", "c", 2, "r", {2, 3}},
    {"FontAcrossColourBoundary", "f", 5, "x", {3, 3}},
    {"NoFontAtStart", "f", 0, nullptr, {0, 3}},
    {"NoColourAtEnd", "c", 9, nullptr, {8, 2}},
    {"UnknownKeyCoversAll", "u", 4, nullptr, {0, 10}},
};

INSTANTIATE_TEST_SUITE_P(Table, AttributeEffectiveRange, testing::ValuesIn(kAttributes),
                         caseName<AttributeCase>);

TEST(AttributedString, InitWithAttributesCopiesTheDictionary) {
    Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
    d->setObject("r"_ns.get(), "c");
    Ref<NSAttributedString> s = NSAttributedString::make("abc"_ns, d.get());
    // One change to a key the string already took over and one new key: neither may show, so the
    // string cannot simply keep a reference to the caller's mutable dictionary.
    d->setObject("b"_ns.get(), "c");
    d->setObject("x"_ns.get(), "f");
    EXPECT_EQ(runsOf(s.get()), "0-3{c=r}");
}

// Each way of copying, then the source changed in text and in attributes:
// the copy keeps what it had, and changing a mutable copy leaves the source.
struct CopyCase {
    const char* name;
    std::function<Ref<NSAttributedString>(NSAttributedString*)> copy;
    // Whether the result must be of the mutable class. It also decides whether a test may go on to
    // edit the copy.
    bool mutableResult;
};

class AttributedStringCopy : public testing::TestWithParam<CopyCase> {};

TEST_P(AttributedStringCopy, IsIndependentOfItsSource) {
    Ref<NSMutableAttributedString> source = base();
    Ref<NSAttributedString> copy = GetParam().copy(source.get());
    ASSERT_NE(copy.get(), source.get());
    // Compares the exact class, so an immutable copy that is really an instance of the mutable
    // subclass fails.
    EXPECT_EQ(object_getClass(copy.get()) == NSMutableAttributedString::class_(),
              GetParam().mutableResult);
    EXPECT_TRUE(copy->isEqual(source.get()));

    // Changes the attributes first and the text second, since a copy could share either one.
    // Replacing four characters by one leaves seven, all holding c=z, which is the state checked
    // again after the copy has been edited.
    source->addAttribute(key("c"), "z"_ns.get(), NSMakeRange(0, 10));
    source->replaceCharactersInRange(NSMakeRange(0, 4), "X"_ns.get());
    EXPECT_EQ(copy->string()->text(), "0123456789");
    EXPECT_EQ(runsOf(copy.get()), kBaseRuns);

    // The flag is tested as well as the cast, so the rows with an immutable result skip this part.
    if (auto* m = objc_cast<NSMutableAttributedString>(copy.get()); m && GetParam().mutableResult) {
        m->setAttributes(nullptr, NSMakeRange(0, 10));
        m->replaceCharactersInRange(NSMakeRange(0, 10), "q"_ns.get());
        EXPECT_EQ(source->string()->text(), "X456789");
        EXPECT_EQ(runsOf(source.get()), "0-7{c=z}");
    }
}

// Each row is run on mutable sources, and the rows with a mutable result also on immutable ones.
// The explicit return types turn the mutable results into the base type that the table stores.
const CopyCase kCopies[] = {
    {"Copy", [](auto* s) { return s->copy(); }, false},
    {"MutableCopy", [](auto* s) -> Ref<NSAttributedString> { return s->mutableCopy(); }, true},
    {"InitWithAttributedString",
     [](auto* s) -> Ref<NSAttributedString> {
         return NSMutableAttributedString::alloc()->initWithAttributedString(s);
     },
     true},
    {"ImmutableInitWithAttributedString",
     [](auto* s) { return NSAttributedString::alloc()->initWithAttributedString(s); }, false},
};

INSTANTIATE_TEST_SUITE_P(Table, AttributedStringCopy, testing::ValuesIn(kCopies),
                         caseName<CopyCase>);

// An immutable string can never change, so copy may answer the same object with no new storage.
// mutableCopy must still make a new one, or edits would reach the immutable string.
TEST(AttributedString, CopyOfImmutableIsItself) {
    Ref<NSAttributedString> s = base()->copy();
    EXPECT_EQ(s->copy().get(), s.get());
    EXPECT_NE(s->mutableCopy().get(), static_cast<objc_object*>(s.get()));
}

// Every edit of the table above, on one side of a copy: the other side
// keeps the text and runs it had, whichever way the copy was made.
using SharingCase = std::tuple<EditCase, CopyCase>;

// Joins the names of both rows, as in "AppendTakesLastCharactersAttributes_MutableCopy".
// GoogleTest needs unique names made of letters, digits and underscores, so row names must be
// unique within their own table.
std::string sharingName(const testing::TestParamInfo<SharingCase>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

// The trace adds the label to each failure, which is needed because several strings in one test
// are checked by these same lines.
void expectBase(NSAttributedString* s, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(s->string()->text(), "0123456789");
    EXPECT_EQ(runsOf(s), kBaseRuns);
}

void expectEdited(NSAttributedString* s, const EditCase& edit, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(s->string()->text(), edit.text);
    EXPECT_EQ(s->length(), utf16Length(edit.text));
    EXPECT_EQ(runsOf(s), edit.runs);
}

class AttributedStringSharing : public testing::TestWithParam<SharingCase> {};

// The source edited after the copy was made; then the copy, when mutable,
// given the same edit, which leaves the edited source as it is.
TEST_P(AttributedStringSharing, EditOfSourceLeavesTheCopy) {
    const auto& [edit, copyCase] = GetParam();
    Ref<NSMutableAttributedString> source = base();
    Ref<NSAttributedString> copy = copyCase.copy(source.get());
    edit.edit(source.get());
    expectEdited(source.get(), edit, "source");
    expectBase(copy.get(), "copy");

    if (auto* m = objc_cast<NSMutableAttributedString>(copy.get()); m && copyCase.mutableResult) {
        // The second run of the edit starts from base contents again, so the copy must reach the
        // same expected result as the source did.
        edit.edit(m);
        expectEdited(m, edit, "copy");
        // Had the copy's edit reached the source, the source would now carry it twice: the
        // insertion row would show "01234++56789" in place of "01234+56789".
        expectEdited(source.get(), edit, "source after the copy's edit");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AttributedStringSharing,
                         testing::Combine(testing::ValuesIn(kEdits), testing::ValuesIn(kCopies)),
                         sharingName);

// Picks the rows whose result can be edited, because the suite below edits each copy it makes. A
// new mutable row in kCopies is taken in without further change.
std::vector<CopyCase> mutableCopies() {
    std::vector<CopyCase> found;
    std::copy_if(std::begin(kCopies), std::end(kCopies), std::back_inserter(found),
                 [](const CopyCase& c) { return c.mutableResult; });
    return found;
}

class AttributedStringCopyEdit : public testing::TestWithParam<SharingCase> {};

// Mutable copies of a mutable string and of an immutable one edited: neither
// source, nor a second copy of the same source, changes.
TEST_P(AttributedStringCopyEdit, LeavesTheSourceAndOtherCopies) {
    const auto& [edit, copyCase] = GetParam();
    Ref<NSMutableAttributedString> source = base();
    // Taken before any edit, as is the sibling below, so that several strings may be sharing the
    // same contents when the first copy is changed.
    Ref<NSAttributedString> frozen = source->copy();
    Ref<NSAttributedString> sibling = copyCase.copy(source.get());
    for (NSAttributedString* from :
         {static_cast<NSAttributedString*>(source.get()), frozen.get()}) {
        Ref<NSAttributedString> copy = copyCase.copy(from);
        auto* m = objc_cast<NSMutableAttributedString>(copy.get());
        // Must stop the test and not just record a failure, since the next line uses the pointer.
        ASSERT_NE(m, nullptr);
        edit.edit(m);
        expectEdited(m, edit, "copy");
    }
    // Checked only after both copies have been edited, so a change leaking from either round is
    // seen in each of the three strings left alone.
    expectBase(source.get(), "mutable source");
    expectBase(frozen.get(), "immutable source");
    expectBase(sibling.get(), "other copy");
}

INSTANTIATE_TEST_SUITE_P(Table, AttributedStringCopyEdit,
                         testing::Combine(testing::ValuesIn(kEdits),
                                          testing::ValuesIn(mutableCopies())),
                         sharingName);

// A copy taken from a copy, and the copies edited in turn: each string
// shows its own edits only.
TEST(AttributedString, ChainOfCopiesKeepsEachOnesEdits) {
    Ref<NSMutableAttributedString> first = base();
    Ref<NSMutableAttributedString> second = first->mutableCopy();
    Ref<NSMutableAttributedString> third =
        NSMutableAttributedString::alloc()->initWithAttributedString(second.get());
    Ref<NSAttributedString> frozen = third->copy();

    // The middle of the chain is edited first, while strings made before and after it are still
    // unedited; then its copy, then the string it came from.
    second->addAttribute(key("f"), "x"_ns.get(), NSMakeRange(0, 10));
    // Two characters replace two, and they take the attributes of the first one replaced, which
    // has none. The text changes while the runs stay those of the fixture.
    third->replaceCharactersInRange(NSMakeRange(0, 2), "ab"_ns.get());
    first->removeAttribute(key("c"), NSMakeRange(0, 10));

    EXPECT_EQ(runsOf(first.get()), "0-10{}");
    EXPECT_EQ(runsOf(second.get()), "0-2{f=x} 2-5{c=r,f=x} 5-8{c=b,f=x} 8-10{f=x}");
    EXPECT_EQ(third->string()->text(), "ab23456789");
    EXPECT_EQ(runsOf(third.get()), kBaseRuns);
    expectBase(frozen.get(), "immutable copy");
    EXPECT_EQ(first->string()->text(), "0123456789");
    EXPECT_EQ(second->string()->text(), "0123456789");
}

// The string answered by -string is a snapshot: later edits of the
// attributed string, or of a copy sharing its text, do not reach it.
TEST(AttributedString, StringAnsweredBeforeAnEditKeepsItsText) {
    Ref<NSMutableAttributedString> source = base();
    Ref<NSMutableAttributedString> copy = source->mutableCopy();
    // Asked of the copy and held across its edit, so this string must not be a view of storage
    // that the edit changes in place.
    Ref<NSString> before = copy->string();
    copy->replaceCharactersInRange(NSMakeRange(0, 10), "q"_ns.get());
    EXPECT_EQ(before->text(), "0123456789");
    EXPECT_EQ(source->string()->text(), "0123456789");
    EXPECT_EQ(copy->string()->text(), "q");
}

struct EqualCase {
    const char* name;
    // Builds the other string when the test runs, so every test compares a fresh one and the table
    // itself holds no strings.
    std::function<Ref<NSAttributedString>()> other;
    bool equal;
};

class AttributedStringEqual : public testing::TestWithParam<EqualCase> {};

TEST_P(AttributedStringEqual, ComparesTextAndRuns) {
    Ref<NSAttributedString> mine = base()->copy();
    Ref<NSAttributedString> other = GetParam().other();
    // Asked in both directions because the two sides can be of different classes: mine is
    // immutable, while most rows build a mutable string.
    EXPECT_EQ(mine->isEqual(other.get()), GetParam().equal);
    EXPECT_EQ(other->isEqual(mine.get()), GetParam().equal);
    // Equal strings must hash alike, but unequal ones may collide, so nothing is claimed about
    // their hashes.
    if (GetParam().equal) {
        EXPECT_EQ(mine->hash(), other->hash());
    }
}

// Each unequal row differs in one respect only. In "OtherText" the new x takes over the first
// character's lack of attributes, so the runs stay the same; "OtherBoundary" keeps both values and
// moves the border between them from 5 to 6.
const EqualCase kEquals[] = {
    {"SameBuiltAgain", [] { return Ref<NSAttributedString>(base()); }, true},
    {"SameBuiltInPieces",
     [] {
         Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("0123456789"_ns);
         // Reaches the fixture's state by another route: c=b over 2..8, then c=r over 2..3 and
         // over 3..5. The two c=r pieces must join into 2-5, or the string would have one run too
         // many and compare unequal.
         s->addAttribute(key("c"), "b"_ns.get(), NSMakeRange(2, 6));
         s->addAttribute(key("c"), "r"_ns.get(), NSMakeRange(2, 1));
         s->addAttribute(key("c"), "r"_ns.get(), NSMakeRange(3, 2));
         return Ref<NSAttributedString>(s);
     },
     true},
    {"OtherText",
     [] {
         Ref<NSMutableAttributedString> s = base();
         s->replaceCharactersInRange(NSMakeRange(0, 1), "x"_ns.get());
         return Ref<NSAttributedString>(s);
     },
     false},
    {"OtherValue",
     [] {
         Ref<NSMutableAttributedString> s = base();
         s->addAttribute(key("c"), "g"_ns.get(), NSMakeRange(6, 1));
         return Ref<NSAttributedString>(s);
     },
     false},
    {"OtherBoundary",
     [] {
         Ref<NSMutableAttributedString> s = base();
         s->addAttribute(key("c"), "r"_ns.get(), NSMakeRange(5, 1));
         return Ref<NSAttributedString>(s);
     },
     false},
    {"PlainText", [] { return NSAttributedString::make("0123456789"_ns); }, false},
};

INSTANTIATE_TEST_SUITE_P(Table, AttributedStringEqual, testing::ValuesIn(kEquals),
                         caseName<EqualCase>);

// A change whose range reaches the end of the string, against the same
// string built without touching its end: every run but the last is set over
// a range that stops short of it. The two must be equal both ways, hash
// alike and describe alike, so no empty run may be left at the end.
struct EndCase {
    const char* name;
    // Applied to a fresh base(), and its range has to reach index 10 for the row to test anything
    // about the end.
    std::function<void(NSMutableAttributedString*)> edit;
    std::vector<std::pair<NSRange, Ref<NSDictionary>>> runs; // the last one is the whole string's
};

class AttributedStringChangeAtEnd : public testing::TestWithParam<EndCase> {};

TEST_P(AttributedStringChangeAtEnd, EqualsTheStringBuiltDirectly) {
    Ref<NSMutableAttributedString> edited = base();
    GetParam().edit(edited.get());
    const auto& runs = GetParam().runs;
    // Starts with the last entry's attributes over the whole string, then lays the others over it
    // in order. The end thus gets its attributes from the initialiser and is never the limit of a
    // changed range. Every row needs at least one entry, since back() is not defined on an empty
    // vector.
    Ref<NSMutableAttributedString> direct = NSMutableAttributedString::alloc()->initWithString(
        "0123456789"_ns.get(), runs.back().second.get());
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        // Keeps the comparison meaningful: an entry reaching index 10 would send the direct build
        // through the same end handling as the edit under test.
        ASSERT_LT(NSMaxRange(runs[i].first), 10u) << "the direct build must not reach the end";
        direct->setAttributes(runs[i].second.get(), runs[i].first);
    }
    EXPECT_EQ(runsOf(edited.get()), runsOf(direct.get()));
    EXPECT_TRUE(edited->isEqual(direct.get()));
    EXPECT_TRUE(direct->isEqual(edited.get()));
    EXPECT_EQ(edited->hash(), direct->hash());
    // The description can show a leftover run that runsOf cannot, because runsOf stops at the
    // length and never visits an empty run there.
    EXPECT_EQ(objc_description(edited.get())->text(), objc_description(direct.get())->text());
    // The immutable copy is what callers keep; it compares the same way.
    EXPECT_EQ(objc_description(edited->copy().get())->text(),
              objc_description(direct.get())->text());
}

const EndCase kChangesAtEnd[] = {
    {"AddOverTheLastRuns",
     [](auto* s) { s->addAttribute(key("f"), "x"_ns.get(), NSMakeRange(6, 4)); },
     {{NSMakeRange(0, 2), attrs({})},
      {NSMakeRange(2, 3), attrs({{"c", "r"}})},
      {NSMakeRange(5, 1), attrs({{"c", "b"}})},
      {NSMakeRange(6, 2), attrs({{"c", "b"}, {"f", "x"}})},
      {NSMakeRange(0, 10), attrs({{"f", "x"}})}}},
    {"AddOverTheLastCharacter",
     [](auto* s) { s->addAttribute(key("f"), "x"_ns.get(), NSMakeRange(9, 1)); },
     {{NSMakeRange(0, 2), attrs({})},
      {NSMakeRange(2, 3), attrs({{"c", "r"}})},
      {NSMakeRange(5, 3), attrs({{"c", "b"}})},
      {NSMakeRange(8, 1), attrs({})},
      {NSMakeRange(0, 10), attrs({{"f", "x"}})}}},
    {"AddOverTheWholeString",
     [](auto* s) { s->addAttribute(key("c"), "r"_ns.get(), NSMakeRange(0, 10)); },
     {{NSMakeRange(0, 10), attrs({{"c", "r"}})}}},
    {"AddAttributesJoiningThePreviousRun",
     [](auto* s) {
         // 8..10 takes the value of the run before it, so 5-8 becomes 5-10. The direct build has
         // no entry for 5..8, because it already holds c=b from the whole string.
         s->addAttributes(attrs({{"c", "b"}}), NSMakeRange(8, 2));
     },
     {{NSMakeRange(0, 2), attrs({})},
      {NSMakeRange(2, 3), attrs({{"c", "r"}})},
      {NSMakeRange(0, 10), attrs({{"c", "b"}})}}},
    {"SetOverTheLastRuns",
     [](auto* s) {
         // The range starts inside the c=b run, which is cut to 5-7. The character at 7 loses c,
         // since setting replaces what was there, and joins 8..10 under g=y.
         s->setAttributes(attrs({{"g", "y"}}), NSMakeRange(7, 3));
     },
     {{NSMakeRange(0, 2), attrs({})},
      {NSMakeRange(2, 3), attrs({{"c", "r"}})},
      {NSMakeRange(5, 2), attrs({{"c", "b"}})},
      {NSMakeRange(0, 10), attrs({{"g", "y"}})}}},
    {"RemoveOverTheLastRuns",
     [](auto* s) { s->removeAttribute(key("c"), NSMakeRange(6, 4)); },
     {{NSMakeRange(2, 3), attrs({{"c", "r"}})},
      {NSMakeRange(5, 1), attrs({{"c", "b"}})},
      {NSMakeRange(0, 10), attrs({})}}},
};

INSTANTIATE_TEST_SUITE_P(Table, AttributedStringChangeAtEnd, testing::ValuesIn(kChangesAtEnd),
                         caseName<EndCase>);

TEST(AttributedString, IsNotEqualToNilOrAPlainString) {
    Ref<NSAttributedString> s = NSAttributedString::make("ab"_ns);
    EXPECT_FALSE(s->isEqual(nullptr));
    // The same characters without the attributed class are not enough: isEqual must accept an
    // object of another class and answer false.
    EXPECT_FALSE(s->isEqual("ab"_ns.get()));
}

// The literal is split before "b" because a hex escape takes in every hex digit that follows it,
// and b is one; written together, it would be read as part of \x80.
TEST(AttributedString, CountsNonBmpCharactersInUtf16) {
    // "a", U+1F600 (a surrogate pair), "b".
    Ref<NSMutableAttributedString> s = NSMutableAttributedString::make("a\xF0\x9F\x98\x80"
                                                                       "b"_ns);
    ASSERT_EQ(s->length(), 4u);
    // Covers both halves of the surrogate pair, units 1 and 2, so the run 1-3 holds a single
    // visible character.
    s->addAttribute(key("c"), "r"_ns.get(), NSMakeRange(1, 2));
    EXPECT_EQ(runsOf(s.get()), "0-1{} 1-3{c=r} 3-4{}");
    // Index 4 is past the end in UTF-16 units, although the text takes six bytes in UTF-8; a check
    // against the byte count would let it through.
    EXPECT_EQ(raisedName([&] { s->attributesAtIndex(4); }), kRange);
    // One unit is replaced by two, so the length grows from 4 to 5 and the last run from 3-4 to
    // 3-5.
    s->replaceCharactersInRange(NSMakeRange(3, 1), "\xF0\x9F\x98\x81"_ns.get());
    EXPECT_EQ(s->string()->text(), "a\xF0\x9F\x98\x80\xF0\x9F\x98\x81");
    EXPECT_EQ(runsOf(s.get()), "0-1{} 1-3{c=r} 3-5{}");
}

// The line the recolouring utility logs when a step raises: the exception's
// description is its reason, and the log line carries the platform's prefix.
TEST(AttributedString, ExceptionLogLineIsThePlatformsLine) {
    Ref<NSAttributedString> empty = NSAttributedString::make(""_ns);
    Ref<NSException> caught;
    try {
        empty->attributesAtIndex(0);
    } catch (const NSExceptionThrown& e) {
        // Takes its own reference, because the thrown object is gone once the handler ends and the
        // exception is used well after that.
        caught = e.exception();
    }
    ASSERT_TRUE(caught);
    const std::string expected = "-----------------Exception:" + caught->reasonText();
    // The reason must name the method that refused the index, as that is what a reader of the log
    // has to go by.
    EXPECT_NE(caught->reasonText().find("attributesAtIndex:effectiveRange:"), std::string::npos);
    {
        // Sees the message without its prefix. The block ends this capture before stderr is
        // captured, so the second NSLog call is checked by itself.
        NSLogCapture capture;
        NSLog("-----------------Exception:%@", caught);
        EXPECT_EQ(capture.lines(), std::vector<std::string>{expected});
    }
    testing::internal::CaptureStderr();
    NSLog("-----------------Exception:%@", caught);
    const std::string line = testing::internal::GetCapturedStderr();
    // Date, time with milliseconds, process name, then two numbers in brackets, and the message as
    // the only group. The whole output has to match and the dot does not match a newline, so the
    // message must be exactly one line ending in one newline.
    const std::regex form(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [^ \[]+\[\d+:\d+\] (.*)\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, form)) << line;
    EXPECT_EQ(match[1].str(), expected);
}

} // namespace
