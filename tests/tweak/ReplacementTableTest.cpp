// The installer of the replacement table, driven with small tables of its
// own: look-up per run of rows, class methods on the metaclass, the added
// method, missing classes and refused signatures.
#include "tweak/ReplacementTable.h"

#include "../support/HookJournal.h"
#include "foundation/NSString.h"
#include "substrate/Substrate.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using nyxtone::ReplacementRow;

// Each caller passes a name of its own, because the Objective-C runtime registers a class name
// once per process and the test classes are not removed afterwards.
Class makeClass(const std::string& name) {
    Class cls = objc_allocateClassPair(NSObject::class_(), name);
    objc_registerClassPair(cls);
    // The two methods go to different places. "word" is added to the class, so instances answer
    // it; "classWord" is added to object_getClass(cls), the metaclass, so the class object itself
    // answers it. An instance look-up of "classWord" therefore finds nothing, which the first test
    // relies on.
    class_addMethod(
        cls, NYX_SEL("word"), +[](objc_object*, SEL) { return NSString::make("own"); });
    class_addMethod(
        object_getClass(cls), NYX_SEL("classWord"),
        +[](objc_object*, SEL) { return NSString::make("class"); });
    return cls;
}

using WordFn = Ref<NSString> (*)(objc_object*, SEL);
// Declared ahead of their definitions because the two refer to each other: a replacement function
// calls through its slot, and the slot is initialised with that function's address.
extern substrate::Replacement<WordFn> newWord, newClassWord, missingWord;
extern substrate::Replacement<int (*)(objc_object*, SEL)> wrongSignature;

// The answer is built from the original's answer, so one string proves two things: "new+own"
// appears only if the replacement ran and its slot led to the method that was there before.
Ref<NSString> newWordImp(objc_object* self, SEL cmd) {
    return NSString::make("new+" + newWord.callOriginal(self, cmd)->text());
}
Ref<NSString> newClassWordImp(objc_object* self, SEL cmd) {
    return NSString::make("new+" + newClassWord.callOriginal(self, cmd)->text());
}
// Returns int where "word" and "classWord" return a string object, so its type matches neither of
// them.
int wrongSignatureImp(objc_object*, SEL) {
    return 0;
}
// constinit makes the compiler reject a slot that would need run-time initialisation, so each one
// is complete before any test or other static initialiser runs.
constinit substrate::Replacement<WordFn> newWord{&newWordImp};
constinit substrate::Replacement<WordFn> newClassWord{&newClassWordImp};
// Borrows newWordImp, which calls through newWord's slot and not this one. That does no harm here
// because the row's class does not exist, so the function is never installed for it.
constinit substrate::Replacement<WordFn> missingWord{&newWordImp};
constinit decltype(wrongSignature) wrongSignature{&wrongSignatureImp};
// The body is empty because the tests compare its address and do not call it.
void added(objc_object*, SEL) {}

// The receiver may be an instance or a class, since a class is an object too; with a class, the
// message is looked up on the metaclass.
std::string say(objc_object* receiver, const char* selector) {
    return send<Ref<NSString>>(receiver, sel_registerName(selector))->text();
}

TEST(ReplacementTable, InstallsEveryRowInOrder) {
    Class cls = makeClass("TableSubject");
    Class keeps = makeClass("TableKeeper");
    // TableKeeper has "addedWord" before the table is installed, while TableSubject does not, so
    // the same kind of row meets both situations.
    class_addMethod(
        keeps, NYX_SEL("addedWord"), +[](objc_object*, SEL) {});
    // The missing class comes first, so the results further down also show that a row without a
    // class does not stop the rows after it. The fourth row asks for "classWord" as an instance
    // method, though it exists on the metaclass alone.
    const ReplacementRow rows[] = {
        ReplacementRow::instance("TableMissing", "word", missingWord),
        ReplacementRow::instance("TableSubject", "word", newWord),
        ReplacementRow::classMethod("TableSubject", "classWord", newClassWord),
        ReplacementRow::instance("TableSubject", "classWord", wrongSignature),
        ReplacementRow::added("TableSubject", "addedWord", &added, "v@:"),
        ReplacementRow::added("TableKeeper", "addedWord", &added, "v@:"),
        ReplacementRow::added("TableMissing", "addedWord", &added, "v@:"),
    };
    // Must be made before the table is installed: it marks where this test's records begin, so
    // requests made earlier in the process are not counted.
    testsupport::HookJournalSince since;
    nyxtone::installReplacementTable(rows);

    EXPECT_EQ(say(objc_new(cls), "word"), "new+own");
    EXPECT_EQ(say(cls, "classWord"), "new+class") << "installed on the metaclass";
    EXPECT_EQ(missingWord.original(), nullptr) << "a missing class leaves its slot empty";
    EXPECT_EQ(wrongSignature.original(), nullptr)
        << "no instance method of that name: nothing changed";
    EXPECT_EQ(method_getImplementation(class_getOwnMethod(cls, NYX_SEL("addedWord"))),
              reinterpret_cast<IMP>(&added));
    EXPECT_NE(method_getImplementation(class_getOwnMethod(keeps, NYX_SEL("addedWord"))),
              reinterpret_cast<IMP>(&added))
        << "a class with the method keeps its own";

    std::vector<MSHookRecord> journal = since.records();
    // Seven rows less the three added ones leave four records, in row order. This is an ASSERT
    // because the lines below index the journal.
    ASSERT_EQ(journal.size(), 4u) << "one request per replacement row, added methods aside";
    EXPECT_EQ(journal[0].outcome, MSHookOutcome::NoClass);
    EXPECT_EQ(journal[1].outcome, MSHookOutcome::Replaced);
    // Checks the kind of request; that the replacement took effect is shown by "new+class" above.
    EXPECT_TRUE(journal[2].classMethod);
    EXPECT_EQ(journal[3].outcome, MSHookOutcome::NoMethod);
}

TEST(ReplacementTable, RefusesAReplacementOfAnotherSignature) {
    Class cls = makeClass("TableTyped");
    // Static because constinit requires static storage; the slot thus also outlives the test, as
    // does the registered class.
    static constinit substrate::Replacement<int (*)(objc_object*, SEL)> wrong{&wrongSignatureImp};
    const ReplacementRow rows[] = {ReplacementRow::instance("TableTyped", "word", wrong)};
    nyxtone::installReplacementTable(rows);
    EXPECT_EQ(wrong.original(), nullptr);
    EXPECT_EQ(say(objc_new(cls), "word"), "own");
    // The table has a single row, so the last journal entry is the one it caused.
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::SignatureMismatch);
}

// Order matters where a subclass inherits a setter: its slot receives whatever the superclass
// holds at that moment. _FBLabel comes after UILabel, so its slot holds the label rule; the
// UIButtonLabel, UITableViewLabel and header label rows come before it, so theirs are filled
// before that rule is in place. Moving a row can change colours without any compile error.
TEST(ReplacementTable, TheAddOnsTableIsInItsFixedOrder) {
    std::vector<std::string> rows;
    for (const ReplacementRow& row : nyxtone::replacementTable()) {
        // Only class name and selector are compared, not the row's kind. A row added, dropped,
        // repeated or moved fails the comparison, so the list below has to change together with
        // the table.
        rows.push_back(std::string(row.className) + " " + row.selector);
    }
    EXPECT_EQ(rows,
              (std::vector<std::string>{
                  "UIViewController viewDidLoad",
                  "FBRoundedRectImageSpec initWithTopLeftRadius:topRightRadius:bottomLeftRadius:"
                  "bottomRightRadius:innerColor:outerColor:innerStrokeColor:innerStrokeWidth:"
                  "contentInset:",
                  "FBRoundedCornerView setColor:",
                  "MNExpandableNavigationBar layoutSubviews",
                  "MNSettingsCell layoutSubviews",
                  "UINavigationBar setBackgroundImage:forBarMetrics:",
                  "MNCoreTextViewFormatInfo highlightedLinkBackgroundColor",
                  "MNCoreTextViewFormatInfo highlightedLinkColor",
                  "MNCoreTextViewFormatInfo highlightedTextForegroundColor",
                  "MNCoreTextViewFormatInfo linkBackgroundColor",
                  "MNCoreTextViewFormatInfo linkColor",
                  "MNCoreTextViewFormatInfo textColor",
                  "MIGTheme initWithPrimaryColor:redColor:greenColor:purpleColor:backgroundColor:",
                  "UIStatusBar foregroundColor",
                  "_UIStatusBar foregroundColor",
                  "UIAlertController viewDidLoad",
                  "_UIAlertControlleriOSActionSheetCancelBackgroundView layoutSubviews",
                  "UIView setBackgroundColor:",
                  "MNBusinessAnimatedHighlightButton layoutSubviews",
                  "_UITableViewHeaderFooterContentView layoutSubviews",
                  "MNActionSheetButtonItemView layoutSubviews",
                  "UIButtonLabel setTextColor:",
                  "UIButtonLabel textColor",
                  "UIButton didMoveToWindow",
                  "UITableViewLabel setTextColor:",
                  "UITableViewLabel textColor",
                  "_UITableViewHeaderFooterViewLabel setTextColor:",
                  "_UITableViewHeaderFooterViewLabel textColor",
                  "UILabel setTextColor:",
                  "UILabel setAttributedText:",
                  "UITextField setTextColor:",
                  "UITextField setAttributedText:",
                  "UITextView setTextColor:",
                  "UITextView setAttributedText:",
                  "_FBLabel setTextColor:",
                  "_FBLabel setAttributedText:",
                  "_FBLabel attributedText",
                  "UIImage imageNamed:inBundle:compatibleWithTraitCollection:",
                  "UIImage fb_imageColorizedWithColor:",
                  "FBCardStretchableImageBuilder getResult",
                  "UIKBRenderConfig lightKeyboard",
                  "DevicePINKeypad initWithFrame:",
                  "UIKeyboardDockView layoutSubviews",
                  "UITextInputTraits keyboardAppearance",
                  "FBRichTextLayer drawInContext:parameters:",
                  "FBRichTextState updateTextColor",
                  "UISearchBar layoutSubviews",
                  "MNM4LocalSwitch isOff",
                  "MIGConfiguration usesDarkMode",
                  "MIGDefaultConfiguration toggleDarkModeWithSource:",
                  "MNDarkModeSettings darkModeEnabled",
                  "MIGAppConfiguration themeUsingM4:usingDarkMode:",
                  "MNUserSettings objectForKey:",
                  "UIColor colorWithRed:green:blue:alpha:",
                  "UISwitch layoutSubviews",
                  "UIImageView willMoveToWindow:",
                  "UIImageView setImage:",
                  "PABlurView setTintColor:",
                  "PABlurView addVibrancy",
                  "_MNTabBar isTranslucent",
                  "_MNTabBar barTintColor",
                  "MNNullStateView initWithCollectionView:",
                  "MNMessageToastViewConfiguration backgroundImage",
              }));
}

// Replacements of one signature could be given one another's slots and
// still compile; each row must receive only its own method's implementation.
TEST(ReplacementTable, EveryRowOfTheAddOnsTableHasASlotOfItsOwn) {
    // Keyed by the slot's address, with the first row that uses it as the value.
    std::map<IMP*, std::string> owners;
    for (const ReplacementRow& row : nyxtone::replacementTable()) {
        // Added methods have no original to keep, hence no slot to compare.
        if (row.kind == nyxtone::RowKind::AddedMethod) {
            continue;
        }
        const std::string name = std::string(row.className) + " " + row.selector;
        IMP* slot = row.replacement.slot();
        EXPECT_NE(slot, nullptr) << name;
        // emplace does not overwrite an existing key. On a repeat, fresh is false and it points at
        // the earlier owner, so the failure names both rows; the loop then goes on to report
        // further clashes.
        auto [it, fresh] = owners.emplace(slot, name);
        EXPECT_TRUE(fresh) << name << " shares its slot with " << it->second;
    }
}

// A table installed twice: the second pass changes nothing, keeps every slot
// and journals each row as already installed, so calling a slot never
// reaches its own replacement.
extern substrate::Replacement<WordFn> twice;
// If a second pass stored the current implementation in the slot, this function would call itself
// without end.
Ref<NSString> twiceImp(objc_object* self, SEL cmd) {
    return NSString::make("twice+" + twice.callOriginal(self, cmd)->text());
}
constinit substrate::Replacement<WordFn> twice{&twiceImp};

TEST(ReplacementTable, InstallingAgainKeepsEverySlot) {
    Class cls = makeClass("TableTwice");
    const ReplacementRow rows[] = {ReplacementRow::instance("TableTwice", "word", twice)};
    nyxtone::installReplacementTable(rows);
    const WordFn slot = twice.original();
    // Without this check, two empty slots would compare equal below and the test would pass with
    // nothing installed.
    ASSERT_NE(slot, nullptr);
    nyxtone::installReplacementTable(rows);
    EXPECT_EQ(twice.original(), slot);
    EXPECT_EQ(MSHookJournal().back().outcome, MSHookOutcome::AlreadyInstalled);
    // A single "twice+" shows that the replacement runs once per call, even after two passes.
    EXPECT_EQ(say(objc_new(cls), "word"), "twice+own");
}

} // namespace
