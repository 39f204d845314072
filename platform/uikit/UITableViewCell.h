// UITableViewCell: one row of a table. Its content view (of class
// UITableViewCellContentView), its text label (UITableViewLabel) and its
// image view are made on first request; the label and the image view are
// subviews of the content view. A new cell sets its own background to white
// through setBackgroundColor:, as UIKit's does.
//
//   Ref<UITableViewCell> cell = UITableViewCell::make(UITableViewCellStyleDefault, nullptr);
//   cell->textLabel()->setText(NSString::make("Dark mode"));
#pragma once

#include "UIImageView.h"
#include "UITableViewCellContentView.h"
#include "UITableViewLabel.h"

using UITableViewCellStyle = long;
inline constexpr UITableViewCellStyle UITableViewCellStyleDefault = 0;
inline constexpr UITableViewCellStyle UITableViewCellStyleSubtitle = 3;

class NYX_EXPORT UITableViewCell : public UIView {
public:
    static Class class_();

    // +alloc and -initWithStyle:reuseIdentifier: sent to `cls` (a subclass
    // of this class, backed by this C++ type or one derived from it).
    static Ref<UITableViewCell> make(UITableViewCellStyle style, NSString* reuseIdentifier,
                                     Class cls = class_());
    Ref<UITableViewCell> initWithStyle(UITableViewCellStyle style, NSString* reuseIdentifier) {
        return send<Ref<UITableViewCell>>(this, NYX_SEL("initWithStyle:reuseIdentifier:"), style,
                                          reuseIdentifier);
    }
    Ref<NSString> reuseIdentifier() {
        return send<Ref<NSString>>(this, NYX_SEL("reuseIdentifier"));
    }
    Ref<UIView> contentView() { return send<Ref<UIView>>(this, NYX_SEL("contentView")); }
    Ref<UILabel> textLabel() { return send<Ref<UILabel>>(this, NYX_SEL("textLabel")); }
    Ref<UIImageView> imageView() { return send<Ref<UIImageView>>(this, NYX_SEL("imageView")); }

protected:
    UITableViewCell() = default;
    friend class ClassBuilder<UITableViewCell>;
    friend struct UITableViewCellImp;

    UITableViewCellStyle style_ = UITableViewCellStyleDefault;
    Ref<NSString> reuseIdentifier_;
    Ref<UITableViewCellContentView> contentView_;
    Ref<UITableViewLabel> textLabel_;
    Ref<UIImageView> imageView_;
};
