// Replacing the text-colour accessors of UIKit's private label classes, as
// the add-on does: each replacement's slot receives UILabel's
// implementation, which the subclass inherits, and the replacement sees the
// colours UIKit itself sets. A program of its own, since the replacements
// stay for the life of the process.
#include "../support/CaseNames.h"
#include "substrate/Substrate.h"
#include "uikit/UIButton.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UITableViewHeaderFooterView.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;
using Setter = void (*)(id, SEL, UIColor*);

// The classes replaced, each with its own slot and replacement; the
// replacements log the receiver's class and hand on purple.
struct Row {
    const char* name;
    const char* className;
    size_t index; // of its slot and replacement
};

const Row kRows[] = {
    {"UIButtonLabel", "UIButtonLabel", 0},
    {"UITableViewLabel", "UITableViewLabel", 1},
    {"HeaderFooterLabel", "_UITableViewHeaderFooterViewLabel", 2},
};

IMP savedSetters[3] = {};
std::vector<std::string> receivers;

template <int N>
void replacement(id self, SEL cmd, UIColor*) {
    receivers.push_back(class_getName(object_getClass(self)));
    reinterpret_cast<Setter>(savedSetters[N])(self, cmd, UIColor::purpleColor());
}

const IMP kReplacements[] = {reinterpret_cast<IMP>(&replacement<0>),
                             reinterpret_cast<IMP>(&replacement<1>),
                             reinterpret_cast<IMP>(&replacement<2>)};

IMP labelSetter() {
    return method_getImplementation(
        class_getOwnMethod(UILabel::class_(), sel_registerName("setTextColor:")));
}

// Installed once for the program, before any test looks.
const bool installed = [] {
    for (const Row& row : kRows) {
        MSHookMessageEx(objc_getClass(row.className), sel_registerName("setTextColor:"),
                        kReplacements[row.index], &savedSetters[row.index]);
    }
    return true;
}();

class PrivateLabelReplacement : public testing::TestWithParam<Row> {};

TEST_P(PrivateLabelReplacement, SavesUILabelsImplementation) {
    ASSERT_TRUE(installed);
    const size_t i = GetParam().index;
    EXPECT_EQ(savedSetters[i], labelSetter());
    EXPECT_EQ(method_getImplementation(class_getInstanceMethod(objc_getClass(GetParam().className),
                                                               sel_registerName("setTextColor:"))),
              kReplacements[i]);
}

INSTANTIATE_TEST_SUITE_P(Table, PrivateLabelReplacement, testing::ValuesIn(kRows), caseName<Row>);

TEST(PrivateLabelReplacement, SeesTheColoursUIKitSets) {
    receivers.clear();
    Ref<UIButton> button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    Ref<UITableViewCell> cell = UITableViewCell::make(UITableViewCellStyleDefault, nullptr);
    cell->textLabel()->setTextColor(UIColor::redColor());
    Ref<UITableViewHeaderFooterView> header = UITableViewHeaderFooterView::make(nullptr);
    header->textLabel()->setTextColor(UIColor::redColor());
    EXPECT_EQ(receivers, (std::vector<std::string>{"UIButtonLabel", "UITableViewLabel",
                                                   "_UITableViewHeaderFooterViewLabel"}));
    EXPECT_EQ(button->titleLabel()->textColor().get(), UIColor::purpleColor().get());
    EXPECT_EQ(makeView<UILabel>(UILabel::class_())->textColor().get(), UIColor::blackColor().get())
        << "a plain label is not affected";
}

} // namespace
