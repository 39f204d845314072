// A loadable test library: stands for a bundle's executable or an add-on.
// Each copy counts how often its static initialiser ran. The count is read
// through a function, not a variable: copies loaded side by side then
// define no global data twice.
namespace {
int inits = 0;
[[maybe_unused]] const bool counted = (++inits, true);
} // namespace

extern "C" __attribute__((visibility("default"))) int nyxTestPluginInits() {
    return inits;
}
