// The view tree and its colours as text.
#include "ViewDump.h"

#include "uikit/UIColorHexForm.h"
#include "uikit/UILabel.h"
#include "uikit/UITextField.h"
#include "uikit/UITextView.h"

#include <initializer_list>
#include <optional>

namespace screen {
namespace {

std::string colourText(UIColor* color) {
    if (!color) {
        return "-";
    }
    UIColorHexForm form;
    return std::string(UIColorGetHexForm(color, form));
}

std::string alphaText(UIColor* color) {
    if (!color) {
        return "-";
    }
    CGFloat alpha = 1;
    if (!color->getRed(nullptr, nullptr, nullptr, &alpha)) {
        color->getWhite(nullptr, &alpha);
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(alpha));
    return buffer;
}

// The UIKit class whose storage holds the view's text colour: UILabel,
// UITextField or UITextView; nil for other views.
Class textHolder(UIView* view) {
    for (Class cls : {UILabel::class_(), UITextField::class_(), UITextView::class_()}) {
        if (object_isKindOfClass(view, cls)) {
            return cls;
        }
    }
    return nullptr;
}

// The text colour the view holds, which it draws its text with. It is read
// through the holder class's own accessor, as it stands: a private label
// class may answer -textColor with another colour than it draws (what it
// reports and what it shows are then two things, and a person sees the
// second).
std::optional<std::string> textColour(UIView* view) {
    Class holder = textHolder(view);
    if (!holder) {
        return std::nullopt;
    }
    using Getter = Ref<UIColor> (*)(id, SEL);
    IMP own = class_getMethodImplementation(holder, NYX_SEL("textColor"));
    if (!own) {
        return "-";
    }
    return colourText(reinterpret_cast<Getter>(own)(view, NYX_SEL("textColor")).get());
}

template <class Visit>
void walk(UIView* view, int depth, const Visit& visit) {
    visit(view, depth);
    Ref<NSArray> subviews = view->subviews();
    for (const Ref<objc_object>& subview : subviews->elements()) {
        walk(objc_cast<UIView>(subview.get()), depth + 1, visit);
    }
}

void dumpView(UIView* view, int depth, std::FILE* out) {
    Ref<NSString> identifier = view->accessibilityIdentifier();
    Ref<UIColor> background = view->backgroundColor();
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += class_getName(object_getClass(view));
    line += " id=" + (identifier ? identifier->text() : std::string("-"));
    line += " bg=" + colourText(background.get());
    if (std::optional<std::string> text = textColour(view)) {
        line += " text=" + *text;
    }
    line += view->isHidden() ? " hidden=YES" : " hidden=NO";
    line += " bgAlpha=" + alphaText(background.get());
    std::fprintf(out, "%s\n", line.c_str());
}

} // namespace

void dumpViews(UIView* root, std::FILE* out) {
    walk(root, 0, [out](UIView* view, int depth) { dumpView(view, depth, out); });
}

ColourCounts countColours(UIView* root) {
    ColourCounts counts;
    walk(root, 0, [&counts](UIView* view, int) {
        ++counts.views;
        ++counts.backgrounds[colourText(view->backgroundColor().get())];
        if (std::optional<std::string> text = textColour(view)) {
            ++counts.texts[*text];
        }
    });
    return counts;
}

} // namespace screen
