// The table a pane shows.
#include "PSListTable.h"

#include "PSListController.h"
#include "PSListItemsController.h"
#include "foundation/NSNumber.h"
#include "uikit/UIColor.h"
#include "uikit/UIFont.h"
#include "uikit/UILabel.h"
#include "uikit/UISwitch.h"
#include "uikit/UITableView.h"
#include "uikit/UITableViewCell.h"

#include <algorithm>
#include <string_view>

namespace {

// Lays a pane's specifiers out as rows, headings and footers from top to bottom of a table view.
// PSListTableFill removes the old subviews, then feeds each specifier to a Filler, whose y_ is the
// next free position and whose footer_ holds a group's footer until its rows are placed. finish()
// must follow the last add, or the last group's footer is never drawn. Rows take their values
// through PSSpecifierValueText, except switches and list items, which draw a control or a check
// mark. Nothing is updated in place: a change means another full fill.
constexpr CGFloat kInset = 15;
constexpr CGFloat kGroupGap = 35;
constexpr CGFloat kFooterFontSize = 13;
constexpr CGFloat kFooterLineHeight = 16;
constexpr CGFloat kFooterPadding = 12;
constexpr CGFloat kFooterMinimumHeight = 28;
// A footer's lines are counted before anything is drawn (the pane is laid
// out without the drawing library), from a glyph advance wider than the
// average of the system font's text, so that a footer wraps onto every line
// it needs and at worst keeps a little room around it.
constexpr CGFloat kFooterAdvance = 0.6 * kFooterFontSize;

// The lines a footer of `text` takes at `width`: its characters (UTF-8
// sequences) at the advance above, which leaves room for the ends of lines
// that word wrapping leaves empty.
long footerLines(std::string_view text, CGFloat width) {
    long characters = 0;
    for (const char c : text) {
        // Continuation bytes have the top bits 10 and aren't counted: é is the bytes C3 A9, and A9
        // & C0 is 80, so the two add one.
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }
    // At least one character per line keeps a very narrow table from dividing by zero. At a width
    // of 290 the advance of 7.8 gives 37 a line, so 100 characters take (100 + 36) / 37 = 3 lines;
    // an empty text still takes one.
    const long perLine = std::max(1L, static_cast<long>(width / kFooterAdvance));
    return std::max(1L, (characters + perLine - 1) / perLine);
}

// The grouped table's background and secondary text, as the system's
// settings draw them.
Ref<UIColor> groupBackground() {
    return UIColor::colorWithRed(0xEF / 255.0, 0xEF / 255.0, 0xF4 / 255.0, 1);
}
Ref<UIColor> secondaryText() {
    return UIColor::colorWithRed(0x6D / 255.0, 0x6D / 255.0, 0x72 / 255.0, 1);
}

Ref<UILabel> addLabel(UIView* parent, CGRect frame, NSString* text, UIColor* color, CGFloat size) {
    Ref<UILabel> label = makeView<UILabel>(UILabel::class_(), frame);
    label->setText(text);
    label->setTextColor(color);
    label->setFont(UIFont::systemFontOfSize(size).get());
    parent->addSubview(label.get());
    return label;
}

bool equal(objc_object* a, objc_object* b) {
    return a == b || (a && b && send<bool>(a, NYX_SEL("isEqual:"), b));
}

class Filler {
public:
    Filler(UITableView* table, PSListController* controller)
        : table_(table), controller_(controller), width_(table->bounds().size.width) {}

    void add(PSSpecifier* s) {
        if (s->cellType() == PSGroupCell) {
            group(s);
            return;
        }
        row(s);
    }
    void finish() { footer(); }

private:
    void group(PSSpecifier* s) {
        // The previous group's footer goes first, since it belongs under the rows already placed
        // and moves y_ down before the gap is added.
        footer();
        y_ += kGroupGap;
        Ref<NSString> name = s->name();
        if (name && !name->text().empty()) {
            // The heading sits inside the gap: for a group at the very top y_ is now 35, so the
            // label spans 13 to 31 and ends 4 above the first row.
            addLabel(table_, CGRectMake(kInset, y_ - 22, width_ - 2 * kInset, 18), name.get(),
                     secondaryText().get(), 13);
        }
        footer_ = objc_cast<NSString>(s->propertyForKey("footerText"));
    }

    void footer() {
        if (footer_) {
            const CGFloat width = width_ - 2 * kInset;
            // One line would be 16 high and is raised to 28; three lines give 48, and y_ then
            // moves on by 60 with the padding.
            const CGFloat height = std::max(
                kFooterMinimumHeight,
                static_cast<CGFloat>(footerLines(footer_->text(), width)) * kFooterLineHeight);
            Ref<UILabel> label =
                addLabel(table_, CGRectMake(kInset, y_ + kFooterPadding / 2, width, height),
                         footer_.get(), secondaryText().get(), kFooterFontSize);
            label->setNumberOfLines(0);
            y_ += height + kFooterPadding;
        }
        footer_ = nullptr;
    }

    void row(PSSpecifier* s) {
        Ref<UITableViewCell> cell = UITableViewCell::make(UITableViewCellStyleDefault, nullptr);
        cell->setFrame(CGRectMake(0, y_, width_, kPSRowHeight));
        cell->setAccessibilityIdentifier(s->identifier().get());
        table_->addSubview(cell.get());
        y_ += kPSRowHeight;

        Ref<UIView> content = cell->contentView();
        content->setFrame(CGRectMake(0, 0, width_, kPSRowHeight));
        Ref<UILabel> title = cell->textLabel();
        title->setFrame(CGRectMake(kInset, 0, width_ * 0.6 - kInset, kPSRowHeight));
        title->setText(s->name().get());
        if (s->cellType() == PSButtonCell) {
            title->setTextColor(UIColor::colorWithRed(0, 0x7A / 255.0, 1, 1).get());
        }
        value(s, content.get());
    }

    void value(PSSpecifier* s, UIView* content) {
        // In the cell's own coordinates: at a width of 320 this column runs from 128 to 305, and
        // its right-aligned labels end 15 short of the edge, as the switch does.
        const CGRect right = CGRectMake(width_ * 0.4, 0, width_ * 0.6 - kInset, kPSRowHeight);
        switch (s->cellType()) {
        case PSSwitchCell: {
            Ref<UISwitch> toggle = makeView<UISwitch>(UISwitch::class_());
            toggle->setFrame(CGRectMake(width_ - kInset - UISwitch::kSize.width,
                                        (kPSRowHeight - UISwitch::kSize.height) / 2, 0, 0));
            Ref<NSNumber> on = objc_cast<NSNumber>(PSSpecifierValue(s));
            // A missing value, or one that isn't a number, shows as off.
            toggle->setOn(on && on->boolValue());
            content->addSubview(toggle.get());
            return;
        }
        case PSListItemCell: {
            Ref<PSSpecifier> list = controller_->specifier();
            // The row's own value is set against the current value of the specifier that opened
            // the pane, so the mark follows what is stored and not the last tap. In a pane without
            // an opening specifier no row is marked.
            if (list &&
                equal(PSSpecifierValue(list.get()).get(), s->propertyForKey("value").get())) {
                Ref<UILabel> mark =
                    addLabel(content, right, NSString::make("\u2713").get(),
                             UIColor::colorWithRed(0, 0x7A / 255.0, 1, 1).get(), 17);
                mark->setTextAlignment(NSTextAlignmentRight);
            }
            return;
        }
        default:
            break;
        }
        std::string text;
        if (Ref<NSString> shown = PSSpecifierValueText(s)) {
            text = shown->text();
        }
        if (s->cellType() == PSLinkCell || s->cellType() == PSLinkListCell) {
            // A PSLinkCell has no value text and gets the arrow alone; a list whose current title
            // is Low gets Low, a space and the arrow.
            text += text.empty() ? "\u203A" : " \u203A";
        }
        if (!text.empty()) {
            Ref<UILabel> label =
                addLabel(content, right, NSString::make(text).get(), secondaryText().get(), 17);
            label->setTextAlignment(NSTextAlignmentRight);
        }
    }

    UITableView* table_;
    PSListController* controller_;
    CGFloat width_;
    CGFloat y_ = 0;
    Ref<NSString> footer_;
};

} // namespace

Ref<UITableView> PSListTableMake(CGRect frame) {
    Ref<UITableView> allocated = send<Ref<UITableView>>(UITableView::class_(), NYX_SEL("alloc"));
    Ref<UITableView> table = allocated->initWithFrame(frame, UITableViewStyleGrouped);
    table->setBackgroundColor(groupBackground().get());
    return table;
}

void PSListTableFill(UITableView* table, PSListController* controller) {
    Ref<NSArray> old = table->subviews();
    for (unsigned long i = 0; old && i < old->count(); ++i) {
        send<void>(old->objectAtIndex(i), NYX_SEL("removeFromSuperview"));
    }
    Filler filler(table, controller);
    // Sent as a message, so that a subclass's lazy loading runs here; a nil answer leaves the
    // table empty.
    Ref<NSArray> all = controller->specifiers();
    for (unsigned long i = 0; all && i < all->count(); ++i) {
        if (Ref<PSSpecifier> s = objc_cast<PSSpecifier>(all->objectAtIndex(i))) {
            filler.add(s.get());
        }
    }
    filler.finish();
}

Ref<NSString> PSSpecifierValueText(PSSpecifier* specifier) {
    // A nil specifier is treated as a group, which has no value text and falls to the default.
    switch (specifier ? specifier->cellType() : PSGroupCell) {
    case PSLinkListCell:
        return PSListTitleForValue(specifier, PSSpecifierValue(specifier).get());
    case PSEditTextCell:
    case PSTitleValueCell:
    case PSStaticTextCell: {
        Ref<objc_object> value = PSSpecifierValue(specifier);
        if (!value) {
            return nullptr;
        }
        // A string is used as it is; another object, such as a number, is shown by its
        // description.
        if (Ref<NSString> text = objc_cast<NSString>(value)) {
            return text;
        }
        return send<Ref<NSString>>(value, NYX_SEL("description"));
    }
    default:
        return nullptr;
    }
}
