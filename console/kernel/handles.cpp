/*
 * Maps handle numbers to counted references on kernel objects. CreateHandle stores a reference,
 * LookupHandle hands out another, and CloseHandle drops the stored one, so an object in use on one
 * thread survives a close on another.
 */
#include "console/kernel/handles.h"

#include <map>
#include <mutex>

#include "console/kernel/files.h"
#include "kiln/system/xthread.h"

namespace console::kernel {
namespace {

using kiln::system::object_ref;
using kiln::system::XObject;

// Handle values grow by 4 like the console's, from a base no pointer-sized value hits.
constexpr Handle kFirstHandle = 0xF8000004;

struct HandleTable {
  std::mutex mutex;
  std::map<Handle, object_ref<XObject>> objects;
  Handle next = kFirstHandle;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable();  // guest threads may outlive statics
  return *table;
}

}  // namespace

Handle CreateHandle(object_ref<XObject> object) {
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  Handle handle = table.next;
  table.next += 4;
  table.objects.emplace(handle, std::move(object));
  return handle;
}

object_ref<XObject> LookupHandle(Handle handle) {
  // This handle is not in the table; it means a different object on each thread that passes it.
  if (handle == kCurrentThreadHandle) {
    return object_ref<XObject>::Retained(kiln::system::XThread::GetCurrentThread());
  }
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(handle);
  return found != table.objects.end() ? found->second : object_ref<XObject>();
}

bool CloseHandle(Handle handle) {
  // Destroyed after the guard below. Dropping the last reference can run the object's destructor,
  // and one that came back to this table would deadlock on the held mutex.
  object_ref<XObject> closed;  // released outside the lock
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  auto found = table.objects.find(handle);
  if (found == table.objects.end()) {
    // The file table is locked here while this one is still held, so code holding the file lock
    // must not call into this table.
    return CloseFileHandle(handle);
  }
  closed = std::move(found->second);
  table.objects.erase(found);
  return true;
}

}  // namespace console::kernel
