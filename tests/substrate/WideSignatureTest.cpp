// A method of nine arguments, four doubles, three objects, a double and a
// 32-byte structure, sent and replaced: every argument reaches the method
// bit for bit, through a send, a send to super, a typed replacement and the
// untyped MSHookMessageEx, with nothing boxed on the way.
#include "../support/TestClasses.h"
#include "substrate/Substrate.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace testing_classes;

namespace {

struct Insets {
    double top, left, bottom, right;
};
// Four doubles of eight bytes with no padding, 4 * 8 = 32.
static_assert(sizeof(Insets) == 32);

} // namespace

// Gives the structure's part of a type encoding; TheSignatureNamesTheStructureAndTheDoubles
// expects exactly this text at the end of the method's encoding.
NYX_ENCODE(Insets, "{Insets=dddd}");

namespace {

// What the method last received, in bits, so that -0.0, a NaN's payload
// and the smallest subnormal are told apart.
struct Received {
    uint64_t radii[4];
    // Plain pointers, compared for identity only; the fixture's references keep the objects alive
    // meanwhile.
    objc_object* objects[3];
    uint64_t width;
    uint64_t insets[4];
};
// One global record, overwritten by every call of the method and cleared before each test.
Received received;

// Comparing doubles directly would not do: -0.0 equals 0.0, and a NaN does not equal even itself.
uint64_t bits(double d) {
    return std::bit_cast<uint64_t>(d);
}

using Wide = Ref<objc_object> (*)(Animal*, SEL, double, double, double, double, objc_object*,
                                  objc_object*, objc_object*, double, Insets);

// Stores the arguments before returning self, so a test can check both directions: what arrived,
// and that the result came back.
Ref<objc_object> record(Animal* self, SEL, double a, double b, double c, double d, objc_object* x,
                        objc_object* y, objc_object* z, double w, Insets in) {
    received = {{bits(a), bits(b), bits(c), bits(d)},
                {x, y, z},
                bits(w),
                {bits(in.top), bits(in.left), bits(in.bottom), bits(in.right)}};
    return Ref<objc_object>(self);
}

// Nine colons, one for each argument after self and the selector.
constexpr const char* kSelector = "initWithTopLeftRadius:topRightRadius:bottomLeftRadius:"
                                  "bottomRightRadius:innerColor:outerColor:innerStrokeColor:"
                                  "innerStrokeWidth:contentInset:";

// Values whose bits a conversion through float, an integer or a box would
// change.
const double kRadii[4] = {-0.0, std::numeric_limits<double>::denorm_min(), 1.0 / 3.0,
                          std::bit_cast<double>(uint64_t{0x7FF8000000000ABCull})};
// Has no exact binary form, so a trip through float would change its low bits.
constexpr double kWidth = 0.1;
// Each field would suffer from some conversion: 1e300 overflows a float, -2.5 loses its fraction
// as an integer, 3.0000000000000004 is the next double above 3, and 7.0 / 9.0 needs the full
// precision.
constexpr Insets kInsets{1e300, -2.5, 3.0000000000000004, 7.0 / 9.0};

class WideSignature : public testing::Test {
protected:
    void SetUp() override {
        // Numbers the classes so that each test hooks its own; a replacement installed by one test
        // would otherwise still be there in the next.
        static int n = 0;
        cls_ = objc_allocateClassPair(Animal::class_(), "WideSignature" + std::to_string(++n));
        objc_registerClassPair(cls_);
        ASSERT_TRUE(class_addMethod(cls_, sel_registerName(kSelector), &record));
        object_ = objc_new<Animal>(cls_);
        // Three distinct objects, so that exchanged or repeated pointers show up.
        for (auto& o : objects_) {
            o = objc_new<Animal>(Animal::class_());
        }
        // Without this, a test whose call never reached the method could pass on the values left
        // by the test before it.
        received = {};
    }

    // Sends the same constants either way: without a class as an ordinary message, with one as a
    // send to super on behalf of that class. Returns what the method returned, which should be the
    // receiver.
    Ref<objc_object> sendAll(Class superOf = nullptr) {
        if (superOf) {
            return sendSuper<Ref<objc_object>>(superOf, object_.get(), sel_registerName(kSelector),
                                               kRadii[0], kRadii[1], kRadii[2], kRadii[3],
                                               objects_[0].get(), objects_[1].get(),
                                               objects_[2].get(), kWidth, kInsets);
        }
        return send<Ref<objc_object>>(object_, sel_registerName(kSelector), kRadii[0], kRadii[1],
                                      kRadii[2], kRadii[3], objects_[0].get(), objects_[1].get(),
                                      objects_[2].get(), kWidth, kInsets);
    }

    // The second object is a parameter because one replacement exchanges it on purpose; all other
    // arguments must match what sendAll passed.
    void expectReceivedAsSent(objc_object* second) const {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(received.radii[i], bits(kRadii[i])) << "radius " << i;
        }
        EXPECT_EQ(received.objects[0], objects_[0].get());
        EXPECT_EQ(received.objects[1], second);
        EXPECT_EQ(received.objects[2], objects_[2].get());
        EXPECT_EQ(received.width, bits(kWidth));
        EXPECT_EQ(received.insets[0], bits(kInsets.top));
        EXPECT_EQ(received.insets[1], bits(kInsets.left));
        EXPECT_EQ(received.insets[2], bits(kInsets.bottom));
        EXPECT_EQ(received.insets[3], bits(kInsets.right));
    }

    Class cls_ = nullptr;
    Ref<Animal> object_;
    Ref<Animal> objects_[3];
};

TEST_F(WideSignature, ASendCarriesEveryArgumentExactly) {
    EXPECT_EQ(sendAll().get(), object_.get());
    expectReceivedAsSent(objects_[1].get());
}

TEST_F(WideSignature, ASendToSuperCarriesEveryArgumentExactly) {
    Class sub = objc_allocateClassPair(cls_, std::string(class_getName(cls_)) + "Sub");
    objc_registerClassPair(sub);
    // The receiver becomes an instance of the subclass, which has no such method itself, so the
    // send ends in the one on cls_.
    object_ = objc_new<Animal>(sub);
    EXPECT_EQ(sendAll(sub).get(), object_.get());
    expectReceivedAsSent(objects_[1].get());
}

// Reads as result "@", self "@", selector ":", four "d", three "@", the width "d" and then the
// structure.
TEST_F(WideSignature, TheSignatureNamesTheStructureAndTheDoubles) {
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(cls_, sel_registerName(kSelector))),
                 "@@:dddd@@@d{Insets=dddd}");
}

// A replacement that swaps the second object hands everything else on
// exactly as it received it.
Ref<objc_object> swapSecond(Animal* self, SEL cmd, double a, double b, double c, double d,
                            objc_object* x, objc_object*, objc_object* z, double w, Insets in);
// Defined between the declaration and the body of swapSecond, since each needs the other. A
// Replacement is installed only once per process, so no second test can install this one.
substrate::Replacement<Wide> swapping{&swapSecond};
// Borrowed, not owned: set it before the message is sent, and keep the object alive until the call
// is over.
Animal* replacementObject = nullptr;
Ref<objc_object> swapSecond(Animal* self, SEL cmd, double a, double b, double c, double d,
                            objc_object* x, objc_object*, objc_object* z, double w, Insets in) {
    return swapping.callOriginal(self, cmd, a, b, c, d, x, replacementObject, z, w, in);
}

TEST_F(WideSignature, AReplacementAndItsSlotCarryEveryArgumentExactly) {
    // The first object is put in second place, so the method should receive objects 0, 0 and 2.
    replacementObject = objects_[0].get();
    ASSERT_EQ(MSHookReplacement(cls_, sel_registerName(kSelector), swapping),
              MSHookOutcome::Replaced);
    EXPECT_EQ(sendAll().get(), object_.get());
    expectReceivedAsSent(objects_[0].get());
}

Wide savedWide = nullptr;
// Hands on all arguments unchanged through the slot, so savedWide must be filled before the first
// call.
Ref<objc_object> passOn(Animal* self, SEL cmd, double a, double b, double c, double d,
                        objc_object* x, objc_object* y, objc_object* z, double w, Insets in) {
    return savedWide(self, cmd, a, b, c, d, x, y, z, w, in);
}

// Nothing compares the signatures here because of the casts; passOn and Wide must follow the
// method's parameter list exactly, or the arguments would be read from the wrong places.
TEST_F(WideSignature, TheUntypedHookCarriesEveryArgumentExactly) {
    MSHookMessageEx(cls_, sel_registerName(kSelector), reinterpret_cast<IMP>(&passOn),
                    reinterpret_cast<IMP*>(&savedWide));
    ASSERT_NE(savedWide, nullptr);
    EXPECT_EQ(sendAll().get(), object_.get());
    expectReceivedAsSent(objects_[1].get());
}

// A replacement of another shape (the structure's doubles as floats) is
// refused, and the method keeps its own implementation.
Ref<objc_object> narrowed(Animal*, SEL, float, float, float, float, objc_object*, objc_object*,
                          objc_object*, float, Insets) {
    // Not reached as long as the request is refused; only the function's type matters to the test.
    return nullptr;
}

// The four radii and the width are float here, while the objects and Insets keep their types. The
// final send shows that the original method still answers with full doubles.
TEST_F(WideSignature, AReplacementOfFloatsIsRefused) {
    using Narrow = Ref<objc_object> (*)(Animal*, SEL, float, float, float, float, objc_object*,
                                        objc_object*, objc_object*, float, Insets);
    Narrow slot = nullptr;
    EXPECT_FALSE(MSHookMessageTyped(cls_, sel_registerName(kSelector), &narrowed, &slot));
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(sendAll().get(), object_.get());
    expectReceivedAsSent(objects_[1].get());
}

} // namespace
