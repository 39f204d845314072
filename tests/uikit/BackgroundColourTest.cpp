// Every background colour UIKit sets goes through -[UIView
// setBackgroundColor:], its own internal assignments included, and reaches
// the layer.
#include "../support/CaseNames.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIPickerView.h"
#include "uikit/UITableViewCell.h"
#include "uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

using testsupport::caseName;
using testsupport::PrintTo;

// Replaces UIView's setBackgroundColor: with one that records the
// receiver's class and hands on a colour of its own choosing (green), as
// the add-on's background rule does, and puts the original back afterwards.
class BackgroundReplaced : public testing::Test {
protected:
    using Setter = void (*)(id, SEL, UIColor*);

    void SetUp() override {
        receivers().clear();
        method_ = class_getOwnMethod(UIView::class_(), sel_registerName("setBackgroundColor:"));
        original() = reinterpret_cast<Setter>(method_getImplementation(method_));
        method_setImplementation(method_, reinterpret_cast<IMP>(&replacement));
    }
    void TearDown() override {
        method_setImplementation(method_, reinterpret_cast<IMP>(original()));
    }

    static std::vector<std::string>& receivers() {
        static std::vector<std::string> seen;
        return seen;
    }

private:
    static Setter& original() {
        static Setter saved = nullptr;
        return saved;
    }
    static void replacement(id self, SEL cmd, UIColor*) {
        receivers().push_back(class_getName(object_getClass(self)));
        original()(self, cmd, UIColor::greenColor());
    }

    Method method_ = nullptr;
};

TEST_F(BackgroundReplaced, ADirectCallGoesThroughAndTheLayerFollows) {
    Ref<UIView> view = makeView<UIView>(UIView::class_());
    view->setBackgroundColor(UIColor::whiteColor());
    EXPECT_EQ(receivers(), std::vector<std::string>{"UIView"});
    EXPECT_EQ(view->backgroundColor().get(), UIColor::greenColor().get());
    EXPECT_EQ(view->layer()->backgroundColor().get(), UIColor::greenColor()->CGColor().get());
}

struct InternalCase {
    const char* name;
    Ref<UIView> (*make)();
    std::vector<std::string> receivers;
};

const InternalCase kInternal[] = {
    {"TableView", [] { return makeView<UIView>(UITableView::class_()); }, {"UITableView"}},
    {"TableViewCell",
     [] { return Ref<UIView>(UITableViewCell::make(UITableViewCellStyleDefault, nullptr)); },
     {"UITableViewCell"}},
    // The picker's table asks for the table's white, then for its own clear.
    {"PickerView",
     [] { return makeView<UIView>(UIPickerView::class_()); },
     {"UIPickerTableView", "UIPickerTableView"}},
};

class UIKitsOwnBackgrounds : public BackgroundReplaced,
                             public testing::WithParamInterface<InternalCase> {};

TEST_P(UIKitsOwnBackgrounds, GoThroughTheReplacedSetter) {
    Ref<UIView> view = GetParam().make();
    EXPECT_EQ(receivers(), GetParam().receivers);
}

INSTANTIATE_TEST_SUITE_P(Table, UIKitsOwnBackgrounds, testing::ValuesIn(kInternal),
                         caseName<InternalCase>);

TEST(Background, ATableStartsWhite) {
    Ref<UIView> table = makeView<UIView>(UITableView::class_());
    EXPECT_EQ(table->backgroundColor().get(), UIColor::whiteColor().get());
    EXPECT_EQ(makeView<UIView>(UIView::class_())->backgroundColor(), nullptr);
}

} // namespace
