// NYX_EXPORT marks what a platform library exports. Every library is built
// with hidden visibility, so a declaration without it stays inside its own
// library; the link-graph tests read what each one exports.
#pragma once

#define NYX_EXPORT __attribute__((visibility("default")))
