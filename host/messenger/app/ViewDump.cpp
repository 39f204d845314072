// The view tree and its colours as text.
#include "ViewDump.h"

#include "quartzcore/CAFilter.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIColorHexForm.h"
#include "uikit/UITextHolder.h"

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

// The text colour the view holds and draws its text with (UITextDrawing.h),
// nullopt for a view that holds no text. A private label class may answer
// -textColor with another colour than it draws; a person sees the drawn one.
// A holder given attributed text holds the colour of its first character.
std::optional<std::string> textColour(UIView* view) {
    if (!UITextHolderClass(view)) {
        return std::nullopt;
    }
    return colourText(UITextDrawnColor(view).get());
}

// The names of the filters of the view's layer, in order and separated by
// commas ("?" for an object that is no filter); empty when it has none.
std::string filterNames(UIView* view) {
    Ref<NSArray> filters = view->layer()->filters();
    std::string names;
    if (!filters) {
        return names;
    }
    for (const Ref<objc_object>& element : filters->elements()) {
        CAFilter* filter = objc_cast<CAFilter>(element.get());
        Ref<NSString> name = filter ? filter->name() : nullptr;
        names += (names.empty() ? "" : ",") + (name ? name->text() : std::string("?"));
    }
    return names;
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
    if (const std::string filters = filterNames(view); !filters.empty()) {
        line += " filters=" + filters;
    }
    std::fprintf(out, "%s\n", line.c_str());
}

} // namespace

void dumpViews(UIView* root, std::FILE* out) {
    walk(root, 0, [out](UIView* view, int depth) { dumpView(view, depth, out); });
}

ColourCounts& ColourCounts::operator+=(const ColourCounts& other) {
    views += other.views;
    for (const auto& [colour, n] : other.backgrounds) {
        backgrounds[colour] += n;
    }
    for (const auto& [colour, n] : other.texts) {
        texts[colour] += n;
    }
    return *this;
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
