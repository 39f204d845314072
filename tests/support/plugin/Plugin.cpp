// A loadable test library: stands for a bundle's executable or an add-on.
// Each copy counts how often its static initialiser ran.
extern "C" {
__attribute__((visibility("default"))) int nyxTestPluginInits = 0;
}

namespace {
[[maybe_unused]] const bool counted = (++nyxTestPluginInits, true);
} // namespace
