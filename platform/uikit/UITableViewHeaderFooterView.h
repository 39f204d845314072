// UITableViewHeaderFooterView: a table's section header or footer. Its
// content view (of class _UITableViewHeaderFooterContentView) and its text
// label (_UITableViewHeaderFooterViewLabel, a subview of the content view)
// are made on first request.
#pragma once

#include "_UITableViewHeaderFooterContentView.h"
#include "_UITableViewHeaderFooterViewLabel.h"

class NYX_EXPORT UITableViewHeaderFooterView : public UIView {
public:
    static Class class_();

    // +alloc and -initWithReuseIdentifier: sent to `cls` (this class or a
    // subclass backed by this C++ type or one derived from it).
    static Ref<UITableViewHeaderFooterView> make(NSString* reuseIdentifier, Class cls = class_());
    Ref<UITableViewHeaderFooterView> initWithReuseIdentifier(NSString* reuseIdentifier) {
        return send<Ref<UITableViewHeaderFooterView>>(this, NYX_SEL("initWithReuseIdentifier:"),
                                                      reuseIdentifier);
    }
    Ref<NSString> reuseIdentifier() {
        return send<Ref<NSString>>(this, NYX_SEL("reuseIdentifier"));
    }
    Ref<UIView> contentView() { return send<Ref<UIView>>(this, NYX_SEL("contentView")); }
    Ref<UILabel> textLabel() { return send<Ref<UILabel>>(this, NYX_SEL("textLabel")); }

protected:
    UITableViewHeaderFooterView() = default;
    friend class ClassBuilder<UITableViewHeaderFooterView>;
    friend struct UITableViewHeaderFooterViewImp;

    Ref<NSString> reuseIdentifier_;
    Ref<_UITableViewHeaderFooterContentView> contentView_;
    Ref<_UITableViewHeaderFooterViewLabel> textLabel_;
};
