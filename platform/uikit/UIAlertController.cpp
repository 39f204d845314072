// UIAlertController's methods, and the view tree it loads for each style.
#include "UIAlertController.h"

#include "UIButton.h"
#include "UIFont.h"
#include "UILabel.h"
#include "_UIAlertControllerView.h"
#include "_UIAlertControlleriOSActionSheetCancelBackgroundView.h"
#include "_UIDimmingKnockoutBackdropView.h"
#include "objc/Class.h"
#include "objc/NSException.h"
#include "quartzcore/CALayer.h"

#include <vector>

namespace {

// Keeps an alert's title, message, actions and text fields, and turns them into a view tree when
// the view is loaded. The calls that add actions and fields only append to lists; loadView then
// reads those lists once and hands over to buildAlert or buildActionSheet, depending on the style.
// Both builders work from the top down with a running height, and size the enclosing views once
// that height is known. The small helpers before them each create one kind of view and add it to a
// parent, so the order of calls is also the order from back to front.
constexpr CGFloat kAlertWidth = 270;
constexpr CGFloat kSheetWidth = 359;
constexpr CGFloat kCornerRadius = 13;
// Applied on both sides of the title and message, which leaves 270 - 2 * 16 = 238 points in an
// alert. Text fields use half of it on each side and are 254 wide.
constexpr CGFloat kInset = 16;
constexpr CGFloat kAlertButtonHeight = 44;
constexpr CGFloat kSheetButtonHeight = 57;
constexpr CGFloat kTextFieldHeight = 28;
// Between an alert's header and its buttons this is a gap that neither backdrop covers; elsewhere
// it is the thickness of a drawn line.
constexpr CGFloat kSeparator = 1;
constexpr CGFloat kCancelGap = 8;

// UIKit's own colours for an alert's text and buttons.
Ref<UIColor> systemBlue() {
    return UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
}
Ref<UIColor> systemRed() {
    return UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0, 1);
}
// A faint line of black over whatever lies below, light or dark.
Ref<UIColor> separatorGrey() {
    return UIColor::colorWithWhite(0, 0.15);
}

// The parent keeps the view once it is added, so a caller may drop the answer, as it does for the
// backdrops.
Ref<UIView> addView(UIView* parent, Class cls, CGRect frame) {
    Ref<UIView> view = makeView<UIView>(cls, frame);
    parent->addSubview(view.get());
    return view;
}

void addLabel(UIView* parent, NSString* text, double size, CGRect frame) {
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size).get());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(UIColor::blackColor().get());
    parent->addSubview(label.get());
}

void addButton(UIView* parent, UIAlertAction* action, CGRect frame) {
    Ref<UIButton> button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(frame);
    button->setTitle(action->title().get(), UIControlStateNormal);
    // Only the destructive style is red; the default and cancel styles share the blue.
    const bool destructive = action->style() == UIAlertActionStyleDestructive;
    button->setTitleColor((destructive ? systemRed() : systemBlue()).get(), UIControlStateNormal);
    button->titleLabel()->setTextAlignment(NSTextAlignmentCenter);
    parent->addSubview(button.get());
}

void addSeparator(UIView* parent, CGRect frame) {
    addView(parent, UIView::class_(), frame)->setBackgroundColor(separatorGrey().get());
}

Ref<UIView> roundedView(UIView* parent, CGRect frame) {
    Ref<UIView> view = addView(parent, UIView::class_(), frame);
    view->layer()->setCornerRadius(kCornerRadius);
    // The corner radius alone shapes the view's own background. Without clipping, the square
    // corners of the backdrops and buttons inside would show past the curve.
    view->setClipsToBounds(true);
    return view;
}

// The title and the message, centred, from `y` down; answers the height.
CGFloat addTitleAndMessage(UIView* parent, NSString* title, NSString* message, CGFloat width,
                           CGFloat y) {
    // With both texts and y = 20, the title takes 20 to 42, the message starts at 44, and the
    // answer is 24 + 20 = 44. A missing text takes no room, so with neither the answer is 0.
    const CGFloat top = y;
    if (title) {
        addLabel(parent, title, 17, CGRectMake(kInset, y, width - 2 * kInset, 22));
        y += 24;
    }
    if (message) {
        addLabel(parent, message, 13, CGRectMake(kInset, y, width - 2 * kInset, 18));
        y += 20;
    }
    return y - top;
}

std::vector<Ref<objc_object>> elementsOf(NSArray* array) {
    // The controller's lists are not created until something is added, so a null array stands for
    // an empty one.
    return array ? array->elements() : std::vector<Ref<objc_object>>{};
}

// The pointers are borrowed: they are good only while the array, or another owner, holds the
// actions.
std::vector<UIAlertAction*> actionsOf(NSArray* actions) {
    std::vector<UIAlertAction*> list;
    for (const Ref<objc_object>& action : elementsOf(actions)) {
        list.push_back(static_cast<UIAlertAction*>(action.get()));
    }
    return list;
}

} // namespace

// The functions behind the selectors, plus the two builders, which are plain helpers called from
// loadView. The lists stay null until the first addition, and the style chosen at creation decides
// both whether text fields are accepted and which tree is built.
struct UIAlertControllerImp {
    static Ref<UIAlertController> alertControllerWithTitle(objc_object* cls, SEL, NSString* title,
                                                           NSString* message,
                                                           UIAlertControllerStyle style) {
        Ref<UIAlertController> alert = objc_new<UIAlertController>(static_cast<Class>(cls));
        alert->title_ = title;
        alert->message_ = message;
        alert->style_ = style;
        return alert;
    }
    static Ref<NSString> title(UIAlertController* self, SEL) { return self->title_; }
    static Ref<NSString> message(UIAlertController* self, SEL) { return self->message_; }
    static UIAlertControllerStyle preferredStyle(UIAlertController* self, SEL) {
        return self->style_;
    }

    static void addAction(UIAlertController* self, SEL, UIAlertAction* action) {
        // Checked before the list is touched, so a refused call leaves the controller as it was.
        if (!action) {
            objc_raise(NSInvalidArgumentException, "an alert action must not be nil");
        }
        if (!self->actions_) {
            self->actions_ = NSMutableArray::array();
        }
        self->actions_->addObject(action);
    }
    // Copies, as UIKit answers them: adding later does not change an array
    // already answered.
    static Ref<NSArray> actions(UIAlertController* self, SEL) {
        // Before the first action this is an empty array, not nil, unlike the answer of
        // textFields.
        return NSArray::make(elementsOf(self->actions_.get()));
    }

    static void addTextField(UIAlertController* self, SEL, NSBlock* handler) {
        // Tested first, so that for an action sheet no field is made and the handler does not run.
        if (self->style_ != UIAlertControllerStyleAlert) {
            objc_raise("NSInternalInconsistencyException",
                       "Text fields can only be added to an alert controller of style "
                       "UIAlertControllerStyleAlert");
        }
        Ref<UITextField> field = makeView<UITextField>(UITextField::class_());
        // The defaults are set before the handler runs, so that the handler can replace them.
        field->setBackgroundColor(UIColor::whiteColor().get());
        field->setFont(UIFont::systemFontOfSize(13).get());
        if (handler) {
            handler->invoke(field.get());
        }
        if (!self->textFields_) {
            self->textFields_ = NSMutableArray::array();
        }
        // Appended after the handler has returned, so a handler that asks for textFields does not
        // find the new field there yet.
        self->textFields_->addObject(field.get());
    }
    static Ref<NSArray> textFields(UIAlertController* self, SEL) {
        return self->textFields_ ? NSArray::make(elementsOf(self->textFields_.get())) : nullptr;
    }

    static void loadView(UIAlertController* self, SEL) {
        Ref<_UIAlertControllerView> view =
            makeView<_UIAlertControllerView>(_UIAlertControllerView::class_());
        // Tells the root view where its content belongs: at the foot for a sheet. The builders
        // themselves place the content at 0, 0.
        view->setPlacesContentAtFoot(self->style_ == UIAlertControllerStyleActionSheet);
        if (self->style_ == UIAlertControllerStyleActionSheet) {
            buildActionSheet(self, view.get());
        } else {
            buildAlert(self, view.get());
        }
        // Installed last, when the tree below it is complete.
        self->setView(view.get());
    }
    static void viewDidLoad(UIAlertController* self, SEL cmd) {
        sendSuper<void>(UIAlertController::class_(), self, cmd);
        self->view_->setNeedsLayout();
    }

    // The card: the header on its backdrop, then the buttons on theirs;
    // two buttons side by side, more one under the other.
    static void buildAlert(UIAlertController* self, UIView* view) {
        const std::vector<UIAlertAction*> actions = actionsOf(self->actions_.get());
        const std::vector<Ref<objc_object>> fields = elementsOf(self->textFields_.get());
        Ref<UIView> header = makeView<UIView>(UIView::class_());
        // The first 20 is the margin above the text, and the last argument starts the text below
        // that margin. With title and message the height is now 20 + 44 = 64.
        CGFloat height = 20 + addTitleAndMessage(header.get(), self->title_.get(),
                                                 self->message_.get(), kAlertWidth, 20);
        for (const Ref<objc_object>& field : fields) {
            auto* textField = static_cast<UITextField*>(field.get());
            // Frames are in the header's coordinates. Each field adds 28 + 8 = 36 to the height,
            // so one field below both texts starts at 64 and brings it to 100.
            textField->setFrame(
                CGRectMake(kInset / 2, height, kAlertWidth - kInset, kTextFieldHeight));
            header->addSubview(textField);
            height += kTextFieldHeight + 8;
        }
        height += 12;
        const bool sideBySide = actions.size() == 2;
        // Two buttons share one row of 44. Any other number is stacked, with 45 reserved for each:
        // 45 for one, 135 for three, 0 for none.
        const CGFloat buttonsHeight =
            sideBySide ? kAlertButtonHeight
                       : static_cast<CGFloat>(actions.size()) * (kAlertButtonHeight + kSeparator);
        // With title, message, no fields and two buttons: 76 + 1 + 44 = 121.
        const CGFloat total = height + kSeparator + buttonsHeight;
        Ref<UIView> card = roundedView(view, CGRectMake(0, 0, kAlertWidth, total));
        Ref<UIView> stack = addView(card.get(), UIView::class_(), card->bounds());
        const CGRect headerFrame = CGRectMake(0, 0, kAlertWidth, height);
        const CGRect buttonsFrame = CGRectMake(0, height + kSeparator, kAlertWidth, buttonsHeight);
        addView(stack.get(), _UIDimmingKnockoutBackdropView::class_(), headerFrame);
        // Set only now because the height was not known until the text and the fields had been
        // laid out.
        header->setFrame(headerFrame);
        stack->addSubview(header.get());
        addView(stack.get(), _UIDimmingKnockoutBackdropView::class_(), buttonsFrame);
        Ref<UIView> buttons = addView(stack.get(), UIView::class_(), buttonsFrame);
        if (sideBySide) {
            // (270 - 1) / 2 = 134.5, so the line stands at 134.5 and the second button runs from
            // 135.5 to 270.
            const CGFloat half = (kAlertWidth - kSeparator) / 2;
            addButton(buttons.get(), actions[0], CGRectMake(0, 0, half, kAlertButtonHeight));
            addSeparator(buttons.get(), CGRectMake(half, 0, kSeparator, kAlertButtonHeight));
            addButton(buttons.get(), actions[1],
                      CGRectMake(half + kSeparator, 0, half, kAlertButtonHeight));
            return;
        }
        CGFloat y = 0;
        for (UIAlertAction* action : actions) {
            // No line above the first button. The second starts at y = 45 and its line fills the
            // point at 44, just below the first.
            if (y > 0) {
                addSeparator(buttons.get(), CGRectMake(0, y - kSeparator, kAlertWidth, kSeparator));
            }
            addButton(buttons.get(), action, CGRectMake(0, y, kAlertWidth, kAlertButtonHeight));
            y += kAlertButtonHeight + kSeparator;
        }
    }

    // The sheet: the group (title, message and the buttons on one backdrop)
    // and, for a cancel action, the cancel part below it.
    static void buildActionSheet(UIAlertController* self, UIView* view) {
        UIAlertAction* cancel = nullptr;
        std::vector<UIAlertAction*> others;
        for (UIAlertAction* action : actionsOf(self->actions_.get())) {
            // Only the first cancel action is set apart. A further one joins the ordinary rows, in
            // the order added.
            if (action->style() == UIAlertActionStyleCancel && !cancel) {
                cancel = action;
            } else {
                others.push_back(action);
            }
        }
        Ref<UIView> content = makeView<UIView>(UIView::class_());
        CGFloat height = 0;
        // Title and message give 14 + 44 + 10 = 68. With neither, the height stays 0 and the first
        // button sits at the very top.
        if (self->title_ || self->message_) {
            height = 14 +
                     addTitleAndMessage(content.get(), self->title_.get(), self->message_.get(),
                                        kSheetWidth, 14) +
                     10;
        }
        for (UIAlertAction* action : others) {
            // A height of 0 means nothing lies above, so no line is drawn. After a header of 68,
            // the line is at 68, the first button spans 69 to 126, and a second one ends at 184.
            if (height > 0) {
                addSeparator(content.get(), CGRectMake(0, height, kSheetWidth, kSeparator));
                height += kSeparator;
            }
            addButton(content.get(), action,
                      CGRectMake(0, height, kSheetWidth, kSheetButtonHeight));
            height += kSheetButtonHeight;
        }
        // The cancel part adds 8 + 57 = 65, so a height of 184 makes a sheet of 249.
        const CGFloat total = height + (cancel ? kCancelGap + kSheetButtonHeight : 0);
        // The sheet is neither rounded nor clipped; only the group is, and it ends at the height
        // of its rows, so the gap above the cancel part stays clear.
        Ref<UIView> sheet = addView(view, UIView::class_(), CGRectMake(0, 0, kSheetWidth, total));
        Ref<UIView> group = roundedView(sheet.get(), CGRectMake(0, 0, kSheetWidth, height));
        addView(group.get(), _UIDimmingKnockoutBackdropView::class_(), group->bounds());
        content->setFrame(group->bounds());
        group->addSubview(content.get());
        if (!cancel) {
            return;
        }
        Ref<UIView> cancelPart =
            addView(sheet.get(), _UIAlertControlleriOSActionSheetCancelBackgroundView::class_(),
                    CGRectMake(0, height + kCancelGap, kSheetWidth, kSheetButtonHeight));
        // The bounds start at 0, 0, as the button's frame must be in the cancel part's own
        // coordinates, not the sheet's.
        addButton(cancelPart.get(), cancel, cancelPart->bounds());
    }
};

// Built on the first call and the same class afterwards. Registering loadView and viewDidLoad here
// puts this class's versions in place of those of UIViewController, which is why viewDidLoad
// passes the call on to its superclass.
Class UIAlertController::class_() {
    static const Class cls =
        ClassBuilder<UIAlertController>("UIAlertController", UIViewController::class_())
            .classMethod("alertControllerWithTitle:message:preferredStyle:",
                         &UIAlertControllerImp::alertControllerWithTitle)
            .method("title", &UIAlertControllerImp::title)
            .method("message", &UIAlertControllerImp::message)
            .method("preferredStyle", &UIAlertControllerImp::preferredStyle)
            .method("addAction:", &UIAlertControllerImp::addAction)
            .method("actions", &UIAlertControllerImp::actions)
            .method("addTextFieldWithConfigurationHandler:", &UIAlertControllerImp::addTextField)
            .method("textFields", &UIAlertControllerImp::textFields)
            .method("loadView", &UIAlertControllerImp::loadView)
            .method("viewDidLoad", &UIAlertControllerImp::viewDidLoad)
            .build();
    return cls;
}
