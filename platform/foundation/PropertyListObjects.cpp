// Conversion between the codec's Node trees and Foundation objects, and the
// file methods of NSDictionary.
#include "PropertyListObjects.h"

#include "DeviceFs.h"
#include "NSData.h"
#include "NSNumber.h"
#include "PropertyList.h"

#include <algorithm>

namespace {

using nyx::plist::Kind;
using nyx::plist::Node;

Ref<objc_object> toObject(const Node& node, bool mutableContainer) {
    switch (node.kind) {
    case Kind::Boolean:
        return NSNumber::numberWithBool(node.boolean);
    case Kind::Integer:
        return NSNumber::numberWithLongLong(node.integer);
    case Kind::Real:
        return NSNumber::numberWithDouble(node.real);
    case Kind::String:
        return NSString::make(node.string);
    case Kind::Data:
        return NSData::make(node.data);
    case Kind::Date:
        return NSDate::dateWithTimeIntervalSinceReferenceDate(node.date);
    case Kind::Array: {
        std::vector<Ref<objc_object>> items;
        items.reserve(node.array.size());
        for (const Node& n : node.array) {
            items.push_back(toObject(n, false));
        }
        if (!mutableContainer) {
            return NSArray::make(std::move(items));
        }
        Ref<NSMutableArray> a = NSMutableArray::array();
        for (const auto& item : items) {
            a->addObject(item);
        }
        return a;
    }
    case Kind::Dictionary: {
        Ref<NSMutableDictionary> d = NSMutableDictionary::dictionary();
        for (const auto& [key, value] : node.dictionary) {
            d->setObject(toObject(value, false), NSString::make(key).get());
        }
        if (mutableContainer) {
            return d;
        }
        std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>> entries(d->entries().begin(),
                                                                           d->entries().end());
        return NSDictionary::make(std::move(entries));
    }
    }
    return nullptr;
}

std::optional<Node> toNode(objc_object* obj, size_t depth);

std::optional<Node> dictionaryNode(NSDictionary* d, size_t depth) {
    std::vector<std::pair<std::string, Node>> entries;
    for (const auto& [key, value] : d->entries()) {
        if (!object_isKindOfClass(key, NSString::class_())) {
            return std::nullopt;
        }
        std::optional<Node> v = toNode(value, depth + 1);
        if (!v) {
            return std::nullopt;
        }
        entries.emplace_back(static_cast<NSString*>(key.get())->text(), std::move(*v));
    }
    // Sorted keys keep files stable from one write to the next.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return Node::makeDictionary(std::move(entries));
}

std::optional<Node> toNode(objc_object* obj, size_t depth) {
    if (!obj || depth > nyx::plist::Limits{}.maxDepth) {
        return std::nullopt;
    }
    if (object_isKindOfClass(obj, NSString::class_())) {
        return Node::makeString(static_cast<NSString*>(obj)->text());
    }
    if (object_isKindOfClass(obj, NSNumber::class_())) {
        auto* n = static_cast<NSNumber*>(obj);
        switch (n->kind()) {
        case NSNumber::Kind::Boolean:
            return Node::makeBoolean(n->integerStorage() != 0);
        case NSNumber::Kind::Integer:
            return Node::makeInteger(n->integerStorage());
        case NSNumber::Kind::Real:
            return Node::makeReal(n->realStorage());
        }
    }
    if (object_isKindOfClass(obj, NSData::class_())) {
        return Node::makeData(static_cast<NSData*>(obj)->contents());
    }
    if (object_isKindOfClass(obj, NSDate::class_())) {
        return Node::makeDate(static_cast<NSDate*>(obj)->seconds());
    }
    if (object_isKindOfClass(obj, NSArray::class_())) {
        std::vector<Node> items;
        for (const auto& item : static_cast<NSArray*>(obj)->elements()) {
            std::optional<Node> n = toNode(item, depth + 1);
            if (!n) {
                return std::nullopt;
            }
            items.push_back(std::move(*n));
        }
        return Node::makeArray(std::move(items));
    }
    if (object_isKindOfClass(obj, NSDictionary::class_())) {
        return dictionaryNode(static_cast<NSDictionary*>(obj), depth);
    }
    return std::nullopt;
}

Ref<NSDictionary> dictionaryWithContentsOfFileImp(objc_object* self, SEL, NSString* path) {
    if (!path) {
        return nullptr;
    }
    bool wantsMutable = false;
    for (Class c = static_cast<Class>(self); c; c = class_getSuperclass(c)) {
        wantsMutable = wantsMutable || c == NSMutableDictionary::class_();
    }
    Ref<objc_object> root = foundation::readPropertyList(path->text(), wantsMutable);
    if (!root || !object_isKindOfClass(root, NSDictionary::class_())) {
        return nullptr;
    }
    return Ref<NSDictionary>(static_cast<NSDictionary*>(root.get()));
}

bool writeToFileImp(NSDictionary* self, SEL, NSString* path, bool /*atomically*/) {
    // Written atomically even when not asked to: no reader ever sees half a file.
    return path && foundation::writePropertyList(self, path->text());
}

} // namespace

namespace foundation {

Ref<objc_object> readPropertyList(std::string_view devicePath, bool mutableRoot) {
    const device::UniqueFd fd = device::DeviceFs().openFile(devicePath);
    std::optional<Node> node = fd ? nyx::plist::readFd(fd.get()) : std::nullopt;
    return node ? toObject(*node, mutableRoot) : nullptr;
}

bool writePropertyList(objc_object* root, std::string_view devicePath) {
    std::optional<Node> node = toNode(root, 1);
    std::optional<std::string> xml = node ? nyx::plist::toXml(*node) : std::nullopt;
    return xml && device::DeviceFs().writeFile(devicePath, *xml);
}

} // namespace foundation

void registerPropertyListMethods() {
    Class dictionary = NSDictionary::class_();
    class_addMethod(object_getClass(dictionary), sel_registerName("dictionaryWithContentsOfFile:"),
                    &dictionaryWithContentsOfFileImp);
    class_addMethod(dictionary, sel_registerName("writeToFile:atomically:"), &writeToFileImp);
}
