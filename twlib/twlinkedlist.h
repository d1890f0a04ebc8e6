// TWLinkedList: a singly linked list of pointers.
//
// Contract: no locking; a list is used by one thread at a time (its owner's).
// The list owns its nodes, never the elements. Users walk it directly: from
// Head.Get(), following each node's Next and reading its Element. Misuse is
// reported through the assertion service; after a report the operation goes
// on as described below (or the service ends the program). Local bookkeeping:
// the lists hold libraries, file entries and the like, never game state.
#pragma once

#include <cstdint>
#include <new>

#include "platform/twlog/tw_assert.h"

template <class T>
class TWLinkedList {
 public:
  struct Node {
    Node* Next;
    T Element;
  };

  // The first node; read through Get().
  class HeadPointer {
   public:
    Node* Get() const { return node_; }

   private:
    friend class TWLinkedList;
    Node* node_ = nullptr;
  };

  constexpr TWLinkedList() = default;
  TWLinkedList(const TWLinkedList&) = delete;
  TWLinkedList& operator=(const TWLinkedList&) = delete;

  // The owner must empty the list first; what is left is reported, and its
  // nodes are freed all the same.
  ~TWLinkedList() {
    if (Count != 0) Report("Must Clear List before destructing", "!Count", __LINE__);
    for (Node* node = Head.node_; node;) {
      Node* next = node->Next;
      delete node;
      node = next;
    }
  }

  // Puts `element` in front. 0 for a null element or when no node can be had
  // (the list is then unchanged), else 1.
  int AddHead(T element) {
    if (!element) return 0;
    Node* node = new (std::nothrow) Node{Head.node_, element};
    if (!node) return 0;
    Head.node_ = node;
    ++Count;
    return 1;
  }

  // Removes the nodes holding `element` (compared as pointers); only the
  // newest when `firstOnly` is set.
  void RemoveNode(T element, bool firstOnly) {
    if (Count <= 0) Report("Orvane: Linked List Count Error", "Count > 0", __LINE__);
    if (!Head.Get()) Report("Orvane: Linked List No Head Error", "Head.Get()", __LINE__);
    bool deleted_one = false;
    Node* last_node = nullptr;
    for (Node* node = Head.node_; node;) {
      Node* next = node->Next;
      if (node->Element != element) {
        last_node = node;
        node = next;
        continue;
      }
      if (node == Head.node_) Head.node_ = next;
      else if (last_node) last_node->Next = next;
      else Report("Orvane: Damn Dessaly won the bet", "last_node", __LINE__);
      if (Count == 0) Report("Orvane: Count in linked list wrong", "Count", __LINE__);
      --Count;
      delete node;
      deleted_one = true;
      if (firstOnly) return;
      node = next;
    }
    if (!deleted_one) Report("Orvane: Not Found in linked list", "deleted_one == true", __LINE__);
  }

  HeadPointer Head;
  std::int32_t Count = 0;

 private:
  // The checks have no correction: every answer but "end" goes on.
  static void Report(const char* message, const char* expression, int line) {
    TWAssertReport("TWLinkedList", message, __FILE__, line, expression, "");
  }
};
