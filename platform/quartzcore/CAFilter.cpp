// CAFilter's methods: a name kept as given.
#include "CAFilter.h"

#include "objc/Class.h"

struct CAFilterImp {
    static Ref<CAFilter> filterWithName(objc_object* cls, SEL, NSString* name) {
        Ref<NSObject> allocated = send<Ref<NSObject>>(cls, NYX_SEL("alloc"));
        return staticRefCast<CAFilter>(std::move(allocated))->initWithName(name);
    }
    // A nil name makes no filter: the receiver is released and nil answered,
    // as an initialiser that fails does.
    static Ref<CAFilter> initWithName(CAFilter* self, SEL, NSString* name) {
        if (!name) {
            return nullptr;
        }
        self->name_ = name;
        return Ref<CAFilter>(self);
    }
    static Ref<NSString> name(CAFilter* self, SEL) { return self->name_; }
};

Class CAFilter::class_() {
    static const Class cls = ClassBuilder<CAFilter>("CAFilter", NSObject::class_())
                                 .classMethod("filterWithName:", &CAFilterImp::filterWithName)
                                 .method("initWithName:", &CAFilterImp::initWithName)
                                 .method("name", &CAFilterImp::name)
                                 .build();
    return cls;
}
