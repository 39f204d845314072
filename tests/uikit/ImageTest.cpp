// UIImage over Core Graphics images: sizes in points, rendering modes and
// resizable copies, loading PNG resources by the screen's scale through the
// device's file access, PNG representations, and image views drawing their
// image (templates in their tint colour).
#include "../support/CaseNames.h"
#include "../support/TempDevice.h"
#include "ImageFixtures.h"
#include "coregraphics/CGPNG.h"
#include "uikit/UIColor.h"
#include "uikit/UIGraphics.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace uitest;
using testsupport::caseName;
using testsupport::PrintTo;

Ref<UIImage> solidImage(size_t width, size_t height, CGFloat scale, const Bytes& colour) {
    return imageOf(Grid(height, std::vector<Bytes>(width, colour)), scale);
}

TEST(UIImage, SizeIsInPointsAndMakeStillGivesAPixellessImage) {
    Ref<UIImage> image = solidImage(24, 39, 3, kRed);
    EXPECT_EQ(image->size(), CGSizeMake(8, 13));
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(image->renderingMode(), UIImageRenderingModeAutomatic);
    EXPECT_EQ(UIImage::imageWithCGImage(image->CGImage())->size(), CGSizeMake(24, 39));
    EXPECT_FALSE(UIImage::imageWithCGImage(nullptr));
    Ref<UIImage> pattern = UIImage::make(CGSizeMake(16, 9));
    EXPECT_EQ(pattern->size(), CGSizeMake(16, 9));
    EXPECT_FALSE(pattern->CGImage());
    EXPECT_FALSE(UIImagePNGRepresentation(pattern));
}

TEST(UIImage, RenderingModeCopiesShareThePixels) {
    Ref<UIImage> image = solidImage(2, 2, 2, kRed);
    Ref<UIImage> shape = image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    EXPECT_NE(shape.get(), image.get());
    EXPECT_EQ(shape->CGImage().get(), image->CGImage().get());
    EXPECT_EQ(shape->renderingMode(), UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(image->renderingMode(), UIImageRenderingModeAutomatic); // the receiver stays
    EXPECT_EQ(shape->scale(), 2);
    EXPECT_EQ(object_getClass(shape), UIImage::class_());
}

TEST(UIImage, ResizableImagesAreTheirOwnClassAndKeepInsetsThroughModeChanges) {
    Ref<UIImage> image = solidImage(4, 4, 1, kRed);
    const UIEdgeInsets insets = UIEdgeInsetsMake(1, 2, 1, 2);
    Ref<UIImage> resizable = image->resizableImageWithCapInsets(insets);
    EXPECT_EQ(object_getClass(resizable), objc_getClass("_UIResizableImage"));
    EXPECT_TRUE(resizable->isKindOfClass(UIImage::class_()));
    EXPECT_FALSE(image->isKindOfClass(_UIResizableImage::class_()));
    EXPECT_EQ(resizable->capInsets(), insets);
    EXPECT_EQ(image->capInsets(), UIEdgeInsetsZero);
    Ref<UIImage> shape = resizable->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    EXPECT_EQ(object_getClass(shape), _UIResizableImage::class_());
    EXPECT_EQ(shape->capInsets(), insets);
    EXPECT_EQ(shape->CGImage().get(), image->CGImage().get());
}

TEST(UIImage, PNGRepresentationDecodesToThePixels) {
    Ref<UIImage> image = imageOf(kFourColours, 2);
    Ref<NSData> png = UIImagePNGRepresentation(image);
    ASSERT_TRUE(png);
    Ref<CGImage> back = CGImageCreateWithPNGDataObject(png);
    EXPECT_EQ(pixelsOf(back), kFourColours);
    EXPECT_EQ(UIImagePNGRepresentation(image)->contents(), png->contents());
    EXPECT_FALSE(UIImagePNGRepresentation(nullptr));
}

std::string pngFile(UIImage* image) {
    Ref<NSData> png = UIImagePNGRepresentation(image);
    return std::string(png->contents().begin(), png->contents().end());
}

// Resources of a bundle on a device whose screen scale the case sets.
class Resources {
public:
    Resources(const TempDevice& device, int screen) : device_(device) {
        device.write(UIScreen::kSettingPath,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                     "<key>scale</key><integer>" +
                         std::to_string(screen) + "</integer></dict></plist>\n");
        std::filesystem::create_directories(device.host(kBundle));
    }
    static constexpr const char* kBundle = "/Applications/Icons.app";

    // icon@Nx.png of N × N pixels, so the file chosen shows in the size.
    void add(int scale) const {
        const std::string name = scale == 1 ? "icon" : "icon@" + std::to_string(scale) + "x";
        device_.write(std::string(kBundle) + "/" + name + ".png",
                      pngFile(solidImage(size_t(scale), size_t(scale), 1, kRed)));
    }
    Ref<UIImage> load(const char* name = "icon") const {
        return UIImage::imageNamed(NSString::make(name),
                                   NSBundle::bundleWithPath(NSString::make(kBundle)), nullptr);
    }

private:
    const TempDevice& device_;
};

struct NamedCase {
    const char* name;
    int screen;
    std::vector<int> files;
    int chosen; // 0: no image
};

const NamedCase kNamed[] = {
    {"ThreeScreenTakesThree", 3, {1, 2, 3}, 3},   {"ThreeScreenFallsBackToTwo", 3, {1, 2}, 2},
    {"ThreeScreenFallsBackToOne", 3, {1}, 1},     {"TwoScreenTakesTwo", 2, {1, 2, 3}, 2},
    {"TwoScreenPrefersThreeToOne", 2, {1, 3}, 3}, {"TwoScreenFallsBackToOne", 2, {1}, 1},
    {"OnlyAScaledFileServes", 2, {3}, 3},         {"NoFileNoImage", 3, {}, 0},
};

class ImageNamed : public testing::TestWithParam<NamedCase> {};

TEST_P(ImageNamed, PicksTheFileByTheScreensScale) {
    TempDevice device;
    Resources resources(device, GetParam().screen);
    for (int scale : GetParam().files) {
        resources.add(scale);
    }
    Ref<UIImage> image = resources.load();
    if (GetParam().chosen == 0) {
        EXPECT_FALSE(image);
        return;
    }
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), GetParam().chosen);
    EXPECT_EQ(image->size(), CGSizeMake(1, 1)); // N pixels at scale N
    EXPECT_EQ(CGImageGetWidth(image->CGImage()), size_t(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(Table, ImageNamed, testing::ValuesIn(kNamed), caseName<NamedCase>);

TEST(ImageNamed, TakesTheNameWithItsExtensionAndTheMainBundleForNil) {
    TempDevice device;
    Resources resources(device, 2);
    resources.add(2);
    EXPECT_TRUE(resources.load("icon.png"));
    EXPECT_FALSE(resources.load("Icon")); // names are exact
    EXPECT_FALSE(resources.load(""));
    EXPECT_FALSE(UIImage::imageNamed(nullptr));
    NSBundle::setMainBundlePath(Resources::kBundle);
    Ref<UIImage> fromMain = UIImage::imageNamed(NSString::make("icon"));
    NSBundle::setMainBundlePath("");
    EXPECT_TRUE(fromMain);
}

TEST(ImageNamed, ABrokenChosenFileIsNoImage) {
    TempDevice device;
    Resources resources(device, 3);
    resources.add(2);
    device.write(std::string(Resources::kBundle) + "/icon@3x.png", "\x89PNG\r\n\x1a\nbroken");
    EXPECT_FALSE(resources.load());
}

TEST(ImageNamed, ALinkLeadingOutOfTheDeviceReadsNothingThere) {
    TempDevice device;
    Resources resources(device, 3);
    resources.add(1);
    // A real PNG outside the device root, linked by its host path: inside
    // the device that path names nothing, so the 1x file is what loads.
    TempDevice outside;
    outside.write("/evil.png", pngFile(solidImage(3, 3, 1, kBlue)));
    device::setRoot(device.root());
    std::filesystem::create_symlink(outside.host("/evil.png"),
                                    device.host(std::string(Resources::kBundle) + "/icon@3x.png"));
    Ref<UIImage> image = resources.load();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 1);
}

TEST(ImageNamed, AFifoInTheFilesPlaceIsRefusedWithoutHanging) {
    TempDevice device;
    Resources resources(device, 2);
    resources.add(1);
    ASSERT_EQ(mkfifo(device.host(std::string(Resources::kBundle) + "/icon@2x.png").c_str(), 0600),
              0);
    EXPECT_FALSE(resources.load());
}

// An image view of 2 × 2 points drawing into a 2 × 2 pixel context set up
// as UIKit's space.
Grid drawView(UIImageView* view) {
    Ref<CGContext> ctx = CGBitmapContextCreate(nullptr, 2, 2, 8, 0, CGColorSpaceCreateDeviceRGB(),
                                               kCGImageAlphaPremultipliedLast);
    CGContextTranslateCTM(ctx, 0, 2);
    CGContextScaleCTM(ctx, 1, -1);
    UIImageViewDrawContent(view, ctx);
    EXPECT_EQ(CGContextGetCTM(ctx), CGAffineTransformMake(1, 0, 0, -1, 0, 2)); // left as it was
    return pixelsOf(CGBitmapContextCreateImage(ctx));
}

Ref<UIImageView> viewWith(UIImage* image) {
    Ref<UIImageView> view = objc_new<UIImageView>(UIImageView::class_());
    view->setFrame(CGRectMake(0, 0, 2, 2));
    view->setImage(image);
    return view;
}

// Black in the top-left pixel only.
const Grid kCorner{{kBlack, kNone}, {kNone, kNone}};

TEST(ImageViewDrawing, ATemplateIsItsShapeInTheTintUpright) {
    Ref<UIImageView> view =
        viewWith(imageOf(kCorner, 1)->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate));
    view->setTintColor(UIColor::redColor());
    EXPECT_EQ(drawView(view), (Grid{{kRed, kNone}, {kNone, kNone}}));
}

TEST(ImageViewDrawing, OtherModesDrawTheImageAsItIsScaledToTheBounds) {
    for (UIImageRenderingMode mode :
         {UIImageRenderingModeAutomatic, UIImageRenderingModeAlwaysOriginal}) {
        Ref<UIImageView> view = viewWith(imageOf(kCorner, 1)->imageWithRenderingMode(mode));
        view->setTintColor(UIColor::redColor());
        EXPECT_EQ(drawView(view), kCorner) << mode;
    }
    // One pixel filling the 2 × 2 bounds.
    Ref<UIImageView> view = viewWith(solidImage(1, 1, 1, kGreen));
    EXPECT_EQ(drawView(view), (Grid{{kGreen, kGreen}, {kGreen, kGreen}}));
}

TEST(ImageViewDrawing, NothingWithoutAnImageOrPixels) {
    EXPECT_EQ(drawView(viewWith(nullptr)), (Grid{{kNone, kNone}, {kNone, kNone}}));
    EXPECT_EQ(drawView(viewWith(UIImage::make(CGSizeMake(2, 2)))),
              (Grid{{kNone, kNone}, {kNone, kNone}}));
    UIImageViewDrawContent(nullptr, nullptr);
}

} // namespace
