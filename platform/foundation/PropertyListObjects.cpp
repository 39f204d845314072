// Conversion between the codec's Node trees and Foundation objects, and the
// file methods of NSDictionary.
#include "PropertyListObjects.h"

#include "DeviceFs.h"
#include "NSData.h"
#include "NSDate.h"
#include "NSNumber.h"
#include "PropertyList.h"

#include <algorithm>

namespace {

using nyx::plist::Kind;
using nyx::plist::Node;

// Takes the strings and bytes of the node over: the tree is not used again.
Ref<objc_object> scalarObject(Node& node) {
    switch (node.kind()) {
    case Kind::Boolean:
        return NSNumber::numberWithBool(node.boolean());
    case Kind::Integer:
        // The unsigned form keeps values above LLONG_MAX: 18446744073709551615 read as a signed
        // integer would come out as -1.
        return node.isUnsigned() ? NSNumber::numberWithUnsignedLongLong(node.unsignedInteger())
                                 : NSNumber::numberWithLongLong(node.integer());
    case Kind::Real:
        return NSNumber::numberWithDouble(node.real());
    case Kind::String:
        return NSString::adopt(std::move(node.string()));
    case Kind::Data:
        return NSData::make(std::move(node.data()));
    case Kind::Date:
        return NSDate::dateWithTimeIntervalSinceReferenceDate(node.date());
    default:
        return nullptr;
    }
}

// Converts a Node tree to objects with an explicit stack of the containers
// being filled. Containers come out immutable, but for a mutable root.
class ObjectBuilder {
public:
    // Consumes the tree's strings and bytes, which the objects take over.
    Ref<objc_object> build(Node& root, bool mutableRoot) {
        mutableRoot_ = mutableRoot;
        if (!root.isContainer()) {
            return scalarObject(root);
        }
        // For {"a": [1, 2]} the dictionary is opened, then the array on top of it; 1 and 2 are
        // added to the array, which is finished, popped and added to the dictionary under "a"; the
        // dictionary is then finished as the result. Nesting costs entries in stack_, not native
        // call depth.
        open(root);
        Ref<objc_object> result;
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            const size_t count = frame.node->kind() == Kind::Array
                                     ? frame.node->array().size()
                                     : frame.node->dictionary().size();
            if (frame.next == count) {
                // The frame is finished while still on the stack, because convert tells the root
                // by the stack's size. The pop then makes the parent the top frame, ready to
                // receive the object.
                Ref<objc_object> done = finish(frame);
                stack_.pop_back();
                if (stack_.empty()) {
                    result = std::move(done);
                } else {
                    add(stack_.back(), std::move(done));
                }
                continue;
            }
            Node& child = frame.node->kind() == Kind::Array
                              ? frame.node->array()[frame.next]
                              : frame.node->dictionary()[frame.next].second;
            // Advanced before the child is handled, so that `next - 1` names the child's member
            // both for a leaf added at once and for a container added many rounds later.
            ++frame.next;
            if (child.isContainer()) {
                // Opening pushes onto stack_ and may move its frames, so `frame` must not be used
                // after this; the next round fetches the top again.
                open(child);
            } else {
                add(frame, scalarObject(child));
            }
        }
        return result;
    }

private:
    using Pairs = std::vector<std::pair<Ref<objc_object>, Ref<objc_object>>>;

    // An array's frame collects values, a dictionary's key and value pairs,
    // each with room for all its members.
    struct Frame {
        // Borrowed: it points into the tree given to build, which must outlive the builder's work.
        // A parent's members are not cleared until the parent itself is finished, so a child's
        // pointer stays good.
        Node* node;
        size_t next;
        std::vector<Ref<objc_object>> values;
        Pairs pairs;
    };

    void open(Node& node) {
        Frame frame{&node, 0, {}, {}};
        if (node.kind() == Kind::Array) {
            frame.values.reserve(node.array().size());
        } else {
            frame.pairs.reserve(node.dictionary().size());
        }
        stack_.push_back(std::move(frame));
    }

    // The value of the member last entered; a dictionary's key is made then.
    static void add(Frame& frame, Ref<objc_object> value) {
        if (frame.node->kind() == Kind::Array) {
            frame.values.push_back(std::move(value));
            return;
        }
        // `next` has already moved past the member. The key's text is moved out, which is fine
        // because each member is added once.
        std::string& key = frame.node->dictionary()[frame.next - 1].first;
        frame.pairs.emplace_back(NSString::adopt(std::move(key)), std::move(value));
    }

    // The members of a converted container are leaves or emptied containers
    // by now; dropping them here leaves the tree's own destruction nothing
    // to walk.
    static void release(Node& node) {
        if (node.kind() == Kind::Array) {
            node.array().clear();
        } else {
            node.dictionary().clear();
        }
    }

    Ref<objc_object> finish(Frame& frame) {
        Ref<objc_object> container = convert(frame);
        // Only the kind of the node is needed by convert, as the members are already in the frame.
        // Clearing them here, innermost containers first, frees the tree as the objects grow.
        release(*frame.node);
        return container;
    }

    Ref<objc_object> convert(Frame& frame) {
        // The frame being converted is still on the stack, so a size of 1 means the root.
        // Containers below it stay immutable even when a mutable root was asked for.
        const bool isMutable = mutableRoot_ && stack_.size() == 1;
        if (frame.node->kind() == Kind::Array) {
            if (!isMutable) {
                return NSArray::make(std::move(frame.values));
            }
            Ref<NSMutableArray> array = NSMutableArray::array();
            for (const Ref<objc_object>& value : frame.values) {
                array->addObject(value);
            }
            return array;
        }
        if (isMutable) {
            return NSMutableDictionary::make(std::move(frame.pairs));
        }
        return NSDictionary::make(std::move(frame.pairs));
    }

    // Set at the start of build, read by convert.
    bool mutableRoot_ = false;
    std::vector<Frame> stack_;
};

// Answers nothing for an object that has no property list form, which makes NodeBuilder refuse the
// whole tree.
std::optional<Node> scalarNode(objc_object* obj) {
    if (auto* s = objc_cast<NSString>(obj)) {
        return Node::makeString(s->text());
    }
    if (auto* n = objc_cast<NSNumber>(obj)) {
        switch (n->kind()) {
        case NSNumber::Kind::Boolean:
            return Node::makeBoolean(n->integerStorage() != 0);
        case NSNumber::Kind::Integer:
            return Node::makeInteger(n->integerStorage());
        case NSNumber::Kind::UnsignedInteger:
            // The number keeps its unsigned value in signed storage; the cast brings it back, so a
            // stored -1 becomes 18446744073709551615.
            return Node::makeUnsigned(static_cast<uint64_t>(n->integerStorage()));
        case NSNumber::Kind::Real:
            return Node::makeReal(n->realStorage());
        }
    }
    if (auto* d = objc_cast<NSData>(obj)) {
        return Node::makeData(d->contents());
    }
    if (auto* d = objc_cast<NSDate>(obj)) {
        return Node::makeDate(d->seconds());
    }
    return std::nullopt;
}

// Converts objects to a Node tree with an explicit stack. A container that
// holds itself, directly or not, meets the depth limit and is refused.
class NodeBuilder {
public:
    // All or nothing: a null root or member, an unsupported object, a key that is not a string or
    // too deep a nesting gives no tree at all, never a partial one.
    std::optional<Node> build(objc_object* root) {
        if (!root) {
            return std::nullopt;
        }
        if (!isContainer(root)) {
            return scalarNode(root);
        }
        if (!open(root)) {
            return std::nullopt;
        }
        while (!stack_.empty()) {
            Frame& frame = stack_.back();
            if (frame.next == frame.values.size()) {
                // Moved out first, since the pop destroys the frame that holds it.
                Node done = std::move(frame.node);
                stack_.pop_back();
                if (stack_.empty()) {
                    return done;
                }
                add(stack_.back(), std::move(done));
                continue;
            }
            // Stepping `next` here is what lets add find the key at `next - 1`, even when the
            // child is a container that is finished later.
            objc_object* child = frame.values[frame.next++];
            if (!child) {
                return std::nullopt;
            }
            if (isContainer(child)) {
                if (!open(child)) {
                    return std::nullopt;
                }
                // open may have moved the frames, so `frame` is stale here and the loop must fetch
                // the top again.
                continue;
            }
            std::optional<Node> value = scalarNode(child);
            if (!value) {
                return std::nullopt;
            }
            add(frame, std::move(*value));
        }
        return std::nullopt;
    }

private:
    // `keys` runs parallel to `values`: keys[i] names values[i]. The objects are not retained, so
    // the containers must stay alive and unchanged until build returns.
    struct Frame {
        Node node;
        std::vector<objc_object*> values; // borrowed from the container
        std::vector<std::string> keys;    // dictionaries only
        size_t next = 0;
    };

    static bool isContainer(objc_object* obj) {
        return object_isKindOfClass(obj, NSArray::class_()) ||
               object_isKindOfClass(obj, NSDictionary::class_());
    }

    static void add(Frame& frame, Node value) {
        if (frame.node.kind() == Kind::Array) {
            frame.node.array().push_back(std::move(value));
            return;
        }
        frame.node.dictionary().emplace_back(frame.keys[frame.next - 1], std::move(value));
    }

    bool open(objc_object* obj) {
        // The stack's size is the current depth, and the new container would add one. With a limit
        // of 3, the fourth nested container is refused.
        if (stack_.size() + 1 > nyx::plist::Limits{}.maxDepth) {
            return false;
        }
        Frame frame;
        if (auto* array = objc_cast<NSArray>(obj)) {
            frame.node = Node::makeArray();
            for (const auto& item : array->elements()) {
                frame.values.push_back(item.get());
            }
            stack_.push_back(std::move(frame));
            return true;
        }
        auto* dictionary = objc_cast<NSDictionary>(obj);
        if (!dictionary) {
            return false;
        }
        // Sorted keys keep files stable from one write to the next.
        std::vector<std::pair<std::string, objc_object*>> entries;
        for (const auto& [key, value] : dictionary->entries()) {
            auto* name = objc_cast<NSString>(key.get());
            if (!name) {
                return false;
            }
            entries.emplace_back(name->text(), value.get());
        }
        // Keys compare as bytes, so "Z" comes before "a".
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        frame.node = Node::makeDictionary();
        for (auto& [key, value] : entries) {
            frame.keys.push_back(std::move(key));
            frame.values.push_back(value);
        }
        stack_.push_back(std::move(frame));
        return true;
    }

    std::vector<Frame> stack_;
};

Ref<NSDictionary> dictionaryWithContentsOfFileImp(objc_object* self, SEL, NSString* path) {
    if (!path) {
        return nullptr;
    }
    bool wantsMutable = false;
    // `self` is the class the message was sent to. Walking up its superclasses gives a mutable
    // root to subclasses of NSMutableDictionary too.
    for (Class c = static_cast<Class>(self); c; c = class_getSuperclass(c)) {
        wantsMutable = wantsMutable || c == NSMutableDictionary::class_();
    }
    Ref<objc_object> root = foundation::readPropertyList(path->text(), wantsMutable);
    // A file whose root is an array or a scalar gives nil here.
    return objc_cast<NSDictionary>(std::move(root));
}

bool writeToFileImp(NSDictionary* self, SEL, NSString* path, bool /*atomically*/) {
    // Written atomically even when not asked to: no reader ever sees half a file.
    return path && foundation::writePropertyList(self, path->text());
}

} // namespace

namespace foundation {

namespace {

Ref<objc_object> readWithin(const device::DeviceFs& fs, std::string_view devicePath,
                            bool mutableRoot, const nyx::plist::Limits& limits) {
    // Declared outside the block so that it outlives the descriptor. A file that cannot be opened
    // and one that cannot be read both leave it empty, and the caller gets null.
    std::optional<Node> node;
    {
        // The descriptor is closed before the tree becomes objects.
        const files::UniqueFd fd = fs.openFile(devicePath);
        node = fd ? nyx::plist::readFd(fd.get(), limits) : std::nullopt;
    }
    return node ? ObjectBuilder().build(*node, mutableRoot) : nullptr;
}

} // namespace

Ref<objc_object> readPropertyList(std::string_view devicePath, bool mutableRoot) {
    return readPropertyList(device::DeviceFs(), devicePath, mutableRoot);
}

Ref<objc_object> readPropertyList(const device::DeviceFs& fs, std::string_view devicePath,
                                  bool mutableRoot) {
    return readWithin(fs, devicePath, mutableRoot, nyx::plist::Limits{});
}

namespace {

// Key is a string view or a predicate on keys, passed through to readRootEntry.
template <class Key>
std::optional<Ref<objc_object>> readEntryWithin(const device::DeviceFs& fs,
                                                std::string_view devicePath, const Key& key,
                                                const nyx::plist::Limits& limits) {
    nyx::plist::RootEntry entry;
    {
        const files::UniqueFd fd = fs.openFile(devicePath);
        if (!fd) {
            return std::nullopt;
        }
        entry = nyx::plist::readRootEntry(fd.get(), key, limits);
    }
    if (!entry.dictionary) {
        return std::nullopt;
    }
    // Null here is still an engaged optional: the root is a dictionary but gave no value. An empty
    // optional, above, means no file or no root dictionary, so callers can tell the two apart.
    return entry.value ? ObjectBuilder().build(*entry.value, false) : nullptr;
}

} // namespace

std::optional<Ref<objc_object>> readPropertyListEntry(const device::DeviceFs& fs,
                                                      std::string_view devicePath,
                                                      std::string_view key) {
    return readEntryWithin(fs, devicePath, key, nyx::plist::Limits{});
}

std::optional<Ref<objc_object>>
readLaunchDictionaryEntry(std::string_view devicePath,
                          const std::function<bool(std::string_view key)>& isKey) {
    // Differs from readPropertyListEntry in choosing the key by predicate and in reading under the
    // launch limits.
    return readEntryWithin(device::DeviceFs(), devicePath, isKey, nyx::plist::kLaunchLimits);
}

Ref<NSDictionary> readLaunchDictionary(std::string_view devicePath) {
    return readLaunchDictionary(device::DeviceFs(), devicePath);
}

Ref<NSDictionary> readLaunchDictionary(const device::DeviceFs& fs, std::string_view devicePath) {
    return objc_cast<NSDictionary>(readWithin(fs, devicePath, false, nyx::plist::kLaunchLimits));
}

std::optional<std::string> xmlPropertyList(objc_object* root) {
    std::optional<Node> node = NodeBuilder().build(root);
    // Either step can refuse: the conversion to nodes, or toXml itself.
    return node ? nyx::plist::toXml(*node) : std::nullopt;
}

bool writePropertyList(objc_object* root, std::string_view devicePath) {
    // The whole text is made before the file is touched, so an object that cannot be converted
    // leaves an existing file as it was.
    const std::optional<std::string> xml = xmlPropertyList(root);
    return xml && device::DeviceFs().writeFile(devicePath, *xml);
}

} // namespace foundation

void registerPropertyListMethods() {
    Class dictionary = NSDictionary::class_();
    // Class methods live on the metaclass, which object_getClass answers for a class; the instance
    // method below goes on the class itself. Neither message works on a dictionary until this
    // function has run.
    class_addMethod(object_getClass(dictionary), sel_registerName("dictionaryWithContentsOfFile:"),
                    &dictionaryWithContentsOfFileImp);
    class_addMethod(dictionary, sel_registerName("writeToFile:atomically:"), &writeToFileImp);
}
