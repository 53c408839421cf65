// Handles of kernel objects (threads, events): each holds one reference to its object
// until it is closed. CloseHandle closes file handles (console/kernel/files.h) too.
#pragma once

#include <cstdint>

#include "kiln/system/xobject.h"

namespace console::kernel {

using Handle = uint32_t;

constexpr Handle kNullHandle = 0;
// Stands for the calling thread wherever a thread handle is taken.
constexpr Handle kCurrentThreadHandle = 0xFFFFFFFE;

Handle CreateHandle(kiln::system::object_ref<kiln::system::XObject> object);
// The object of `handle` (the calling guest thread for kCurrentThreadHandle); none for a
// handle that is not open.
kiln::system::object_ref<kiln::system::XObject> LookupHandle(Handle handle);
// Drops the handle's reference (or closes its file); false when it was not open.
bool CloseHandle(Handle handle);

}  // namespace console::kernel
