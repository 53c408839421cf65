// Intrusive doubly linked rings through which every first-mode object is reached: a list
// is a sentinel node with no owner; members append at the tail and are walked oldest
// first until the walk meets a node without owner.
#pragma once

#include "game/core/grid_step_guard.h"

namespace starvane {

class GameObject;

struct ObjectListNode {
  GameObject* owner = nullptr;  // null in a sentinel
  ObjectListNode* next = this;
  ObjectListNode* prev = this;

  ObjectListNode() = default;
  explicit ObjectListNode(GameObject* owner_) : owner(owner_) {}
  ObjectListNode(const ObjectListNode&) = delete;
  ObjectListNode& operator=(const ObjectListNode&) = delete;

  // Leaves the ring; a node in no ring stays as it is.
  void Unlink() {
    STARVANE_ASSERT_NO_GRID_STEP();
    next->prev = prev;
    prev->next = next;
    next = prev = this;
  }
  bool Linked() const { return next != this; }
};

class ObjectList {
 public:
  void Append(ObjectListNode& node) {
    STARVANE_ASSERT_NO_GRID_STEP();
    node.next = &sentinel_;
    node.prev = sentinel_.prev;
    sentinel_.prev->next = &node;
    sentinel_.prev = &node;
  }
  bool Empty() const { return sentinel_.next == &sentinel_; }
  const ObjectListNode& sentinel() const { return sentinel_; }

  // Calls `visit` with each member's owner, cast to T. The next node is read after the
  // visit, so members appended meanwhile are reached by the same walk.
  template <typename T, typename F>
  void ForEach(F&& visit) {
    for (ObjectListNode* node = sentinel_.next; node->owner != nullptr; node = node->next) {
      visit(*static_cast<T*>(node->owner));
    }
  }
  // The same, reading the next node first: `visit` may destroy its object.
  template <typename T, typename F>
  void ForEachRemovable(F&& visit) {
    for (ObjectListNode* node = sentinel_.next; node->owner != nullptr;) {
      ObjectListNode* next = node->next;
      visit(*static_cast<T*>(node->owner));
      node = next;
    }
  }

 private:
  ObjectListNode sentinel_;
};

}  // namespace starvane
