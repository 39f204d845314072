// Defines Foundation's classes and its methods of runtime classes (NSObject's
// description and key-value coding, NSException's accessors) when the library
// is loaded.
#include "NSArray.h"
#include "NSBlock.h"
#include "NSBundle.h"
#include "NSCharacterSet.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSDictionary.h"
#include "NSFileManager.h"
#include "NSMutableAttributedString.h"
#include "NSNumber.h"
#include "NSScanner.h"
#include "NSURL.h"
#include "NSValue.h"

// The initialiser of one namespace-scope constant does all the work, as part of the library's
// dynamic initialisation. It runs the registration functions declared here and calls class_() on
// one Foundation class after another, with the property-list methods last, once the string, array
// and dictionary classes have been asked for.
void registerObjectDescription();
void registerKeyValueCoding();
void registerExceptionMethods();
void registerPropertyListMethods();

namespace {

// The value is never read; the constant exists for its initialiser's side effects, hence
// maybe_unused.
[[maybe_unused]] const bool registered = [] {
    registerObjectDescription();
    registerKeyValueCoding();
    registerExceptionMethods();
    NSString::class_();
    NSNumber::class_();
    NSValue::class_();
    NSScanner::class_();
    NSArray::class_();
    NSMutableArray::class_();
    NSDictionary::class_();
    NSMutableDictionary::class_();
    NSAttributedString::class_();
    NSMutableAttributedString::class_();
    NSData::class_();
    NSDate::class_();
    NSBlock::class_();
    NSFileManager::class_();
    NSBundle::class_();
    NSURL::class_();
    NSCharacterSet::class_();
    NSMutableCharacterSet::class_();
    registerPropertyListMethods();
    return true;
}();

} // namespace
