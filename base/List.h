// Intrusive doubly linked list that owns its elements.
//
// An element type T derives from CListElem<T> (anywhere among its bases); the links point at the T
// objects. GetFirst/GetNext keep the following element in hand, so a walk may delete the element it
// was just given.
#pragma once
#include <cstdint>

template <class T>
class CList;

template <class T>
class CListElem {
 public:
  CListElem() = default;
  // Links are not copied: a copy is not a member of any list.
  CListElem(const CListElem&) : mNextElem(nullptr), mPrevElem(nullptr) {}
  CListElem& operator=(const CListElem&) { return *this; }

  T* GetNextElem() const { return mNextElem; }
  T* GetPrevElem() const { return mPrevElem; }

  T* mNextElem = nullptr;
  T* mPrevElem = nullptr;
};

template <class T>
class CList {
 public:
  CList() = default;
  ~CList() { RemoveAll(); }
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;

  // Starts a walk: returns the first element (null for an empty list).
  T* GetFirst() {
    mAct = mFirst;
    mNext = mFirst ? Link(mFirst)->mNextElem : nullptr;
    return mFirst;
  }

  // The next element of the walk, or null at its end.
  T* GetNext() {
    T* e = mNext;
    if (e) mNext = Link(e)->mNextElem;
    return e;
  }

  // Creates a default-constructed element at the end of the list.
  T* AddTail() {
    T* e = new T();
    LinkTail(e);
    return e;
  }

  // Appends an element made by the caller; the list takes it over.
  T* AddTail(T* e) {
    if (e) LinkTail(e);
    return e;
  }

  // Unlinks an element without destroying it. Null, or an element that is not linked into this
  // list, does nothing.
  void Remove(T* e) {
    if (!e) return;
    CListElem<T>* l = Link(e);
    if (l->mPrevElem == nullptr && mFirst != e) return;  // not a member
    if (mFirst == e) {
      mFirst = l->mNextElem;
      if (mFirst) Link(mFirst)->mPrevElem = nullptr;
    } else {
      Link(l->mPrevElem)->mNextElem = l->mNextElem;
    }
    if (mLast == e) {
      mLast = l->mPrevElem;
      if (mLast) Link(mLast)->mNextElem = nullptr;
    } else if (l->mNextElem) {
      Link(l->mNextElem)->mPrevElem = l->mPrevElem;
    }
    if (mNext == e) mNext = l->mNextElem;  // keep a running walk valid
    l->mNextElem = nullptr;
    l->mPrevElem = nullptr;
    --mCount;
  }

  // Unlinks and destroys an element.
  void Delete(T* e) {
    if (!e) return;
    CListElem<T>* l = Link(e);
    if (l->mPrevElem == nullptr && mFirst != e) return;  // not a member: leave it to its owner
    Remove(e);
    delete e;
  }

  // Destroys every element.
  void RemoveAll() {
    T* e = mFirst;
    while (e) {
      T* n = Link(e)->mNextElem;
      delete e;
      e = n;
    }
    mFirst = nullptr;
    mLast = nullptr;
    mCount = 0;
  }

  int32_t Count() const { return mCount; }

  T* mFirst = nullptr;
  T* mLast = nullptr;
  T* mAct = nullptr;
  T* mNext = nullptr;
  int32_t mCount = 0;

 private:
  static CListElem<T>* Link(T* e) { return static_cast<CListElem<T>*>(e); }

  void LinkTail(T* e) {
    CListElem<T>* l = Link(e);
    l->mNextElem = nullptr;
    l->mPrevElem = mLast;
    if (mLast)
      Link(mLast)->mNextElem = e;
    else
      mFirst = e;
    mLast = e;
    ++mCount;
  }
};

// A node of a tree of like elements: the list of its children, then its links among its siblings.
template <class T>
class CTreeElem : public CList<T>, public CListElem<T> {
 public:
  CList<T>& Children() { return *this; }
};
