// UIKeyboard's methods, its window and its coming up and going down.
#include "UIKeyboard.h"

#include "UIKeyboardDockView.h"
#include "UIRemoteKeyboardWindow.h"
#include "UIScreen.h"
#include "objc/NoDestructor.h"

// Keeps the one keyboard of the process in its own window and shows or hides that window for text
// inputs. Both orderIn and orderOut go through made(), which builds the pair on first use. The
// render configuration is the shared state: orderIn replaces it, the setter marks the keyboard and
// its subviews for layout, and the layout pass turns it into a background colour. Views inside the
// keyboard find the same configuration by walking up their superviews in isLight.
struct UIKeyboardImp {
    // The window and the keyboard in it, for the life of the process.
    static UIKeyboard* made() {
        // Never destroyed, so the plain keyboard pointer below stays valid even while other
        // statics are torn down at exit. It must be initialised before the keyboard, whose
        // initialiser uses it.
        static NoDestructor<Ref<UIWindow>> window(
            makeView<UIWindow>(UIRemoteKeyboardWindow::class_(), UIScreen::mainScreen()->bounds()));
        static UIKeyboard* const keyboard = [] {
            const CGRect screen = (*window)->bounds();
            // On a screen 480 points high the keyboard starts at 480 - 216 = 264 and reaches the
            // lower edge.
            Ref<UIKeyboard> k = makeView<UIKeyboard>(
                UIKeyboard::class_(), CGRectMake(0, screen.size.height - UIKeyboard::kHeight,
                                                 screen.size.width, UIKeyboard::kHeight));
            (*window)->addSubview(k.get());
            // The local reference ends here; from now on the window's hold on its subview keeps
            // the keyboard alive.
            return k.get();
        }();
        return keyboard;
    }

    static Ref<UIKeyboard> activeKeyboard(objc_object*, SEL) { return Ref<UIKeyboard>(made()); }

    static Ref<UIView> initWithFrame(UIKeyboard* self, SEL cmd, CGRect frame) {
        Ref<UIView> view = sendSuper<Ref<UIView>>(UIKeyboard::class_(), self, cmd, frame);
        self->renderConfig_ = UIKBRenderConfig::configForAppearance(UIKeyboardAppearanceDefault);
        self->addSubview(makeView<UIKeyboardDockView>(UIKeyboardDockView::class_()).get());
        return view;
    }

    static Ref<UIKBRenderConfig> renderConfig(UIKeyboard* self, SEL) { return self->renderConfig_; }
    static void setRenderConfig(UIKeyboard* self, SEL, UIKBRenderConfig* config) {
        self->renderConfig_ = config;
        self->setNeedsLayout();
        Ref<NSArray> subviews = self->subviews();
        // Marking the keyboard alone would not mark its subviews, and the dock takes its colours
        // from the configuration in its own layout.
        for (const Ref<objc_object>& subview : subviews->elements()) {
            static_cast<UIView*>(subview.get())->setNeedsLayout();
        }
    }

    // The background from the configuration; the dock along the lower edge.
    static void layoutSubviews(UIKeyboard* self, SEL) {
        const bool light = self->renderConfig_ && self->renderConfig_->lightKeyboard();
        self->setBackgroundColor(
            UIKeyboard::colorOf(light ? UIKeyboard::kLightBackground : UIKeyboard::kDarkBackground)
                .get());
        const CGRect bounds = self->bounds();
        Ref<NSArray> subviews = self->subviews();
        for (const Ref<objc_object>& subview : subviews->elements()) {
            // Only the dock is placed, at 216 - 44 = 172 for the standard height; other subviews
            // keep their frames.
            if (object_isKindOfClass(subview.get(), UIKeyboardDockView::class_())) {
                static_cast<UIView*>(subview.get())
                    ->setFrame(CGRectMake(0, bounds.size.height - UIKeyboard::kDockHeight,
                                          bounds.size.width, UIKeyboard::kDockHeight));
            }
        }
    }
};

bool UIKeyboard::isLight(UIView* view) {
    // The walk starts at the view itself, so a keyboard can be passed too, and a null view goes
    // straight to the light default.
    for (Ref<UIView> v(view); v; v = v->superview()) {
        if (object_isKindOfClass(v.get(), class_())) {
            Ref<UIKBRenderConfig> config = static_cast<UIKeyboard*>(v.get())->renderConfig();
            return !config || config->lightKeyboard();
        }
    }
    return true;
}

void UIKeyboard::orderIn(UIResponder* input) {
    Ref<UITextInputTraits> traits = send<Ref<UITextInputTraits>>(input, NYX_SEL("textInputTraits"));
    const UIKeyboardAppearance appearance =
        traits ? traits->keyboardAppearance() : UIKeyboardAppearanceDefault;
    UIKeyboard* keyboard = UIKeyboardImp::made();
    // The configuration goes in before the window is shown, and the layout is forced last, so the
    // keyboard does not wait for a later pass to take on the new appearance.
    keyboard->setRenderConfig(UIKBRenderConfig::configForAppearance(appearance).get());
    Ref<UIWindow> window = keyboard->window();
    window->setHidden(false);
    window->layoutIfNeeded();
}

void UIKeyboard::orderOut() {
    // Hiding keeps the keyboard and its configuration for the next input. Called before any
    // orderIn, this still builds both window and keyboard.
    UIKeyboardImp::made()->window()->setHidden(true);
}

Class UIKeyboard::class_() {
    static const Class cls = ClassBuilder<UIKeyboard>("UIKeyboard", UIView::class_())
                                 .classMethod("activeKeyboard", &UIKeyboardImp::activeKeyboard)
                                 .method("initWithFrame:", &UIKeyboardImp::initWithFrame)
                                 .method("renderConfig", &UIKeyboardImp::renderConfig)
                                 .method("setRenderConfig:", &UIKeyboardImp::setRenderConfig)
                                 .method("layoutSubviews", &UIKeyboardImp::layoutSubviews)
                                 .build();
    return cls;
}
