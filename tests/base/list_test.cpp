/*
 * Exercises the linked list and its tree element, then the exception type. The tests fill a list
 * with AddTail, change it by Remove, Delete or RemoveAll, partly in the middle of a GetFirst and
 * GetNext walk, and compare what is left through Values, which also checks the back links and the
 * count. Items count themselves in gAlive, so a test that closes its list's block first can tell
 * whether the elements were freed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Exception.h"
#include "base/List.h"

namespace {

int gAlive = 0;

// The link part is the second base, behind a base with virtual operations, as with drawables.
struct Drawable {
  virtual ~Drawable() = default;
  virtual int Kind() const { return 7; }
  // Widens the gap before the link part: an element pointer taken from the links without
  // adjustment would miss the Item by at least 24 bytes.
  double mPad[3] = {1, 2, 3};
};

struct Item : Drawable, CListElem<Item> {
  Item() { ++gAlive; }
  ~Item() override { --gAlive; }
  int mValue = 0;
};

using ItemList = CList<Item>;

// Values in list order, checking both link chains and the count on the way.
std::vector<int> Values(ItemList& list) {
  std::vector<int> forward;
  Item* prev = nullptr;
  for (Item* e = list.mFirst; e; e = e->mNextElem) {
    EXPECT_EQ(e->mPrevElem, prev);
    forward.push_back(e->mValue);
    prev = e;
  }
  EXPECT_EQ(list.mLast, prev);
  EXPECT_EQ(list.Count(), static_cast<int>(forward.size()));
  return forward;
}

Item* Nth(ItemList& list, int n) {
  Item* e = list.mFirst;
  while (n-- > 0 && e) e = e->mNextElem;
  return e;
}

}  // namespace

TEST(List, EmptyWalk) {
  ItemList list;
  EXPECT_EQ(list.GetFirst(), nullptr);
  EXPECT_EQ(list.GetNext(), nullptr);
  EXPECT_EQ(list.Count(), 0);
}

TEST(List, RemoveAndDeleteCases) {
  struct Case {
    const char* what;
    int size;
    int index;  // element removed
    bool destroy;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {"only element", 1, 0, false, {}},
      {"first", 3, 0, false, {1, 2}},
      {"middle", 3, 1, true, {0, 2}},
      {"last", 3, 2, true, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      ItemList list;
      for (int i = 0; i < c.size; ++i) list.AddTail()->mValue = i;
      Item* victim = Nth(list, c.index);
      if (c.destroy) {
        list.Delete(victim);
      } else {
        // Remove only unlinks, so the element belongs to the test from here and is deleted below;
        // Delete unlinks and frees in one call.
        list.Remove(victim);
        EXPECT_EQ(victim->mNextElem, nullptr);
        EXPECT_EQ(victim->mPrevElem, nullptr);
        list.Remove(victim);  // a second remove changes nothing
        EXPECT_EQ(Values(list), c.expected);
        delete victim;
      }
      EXPECT_EQ(Values(list), c.expected);
    }
    EXPECT_EQ(gAlive, 0);
  }
}

TEST(List, DeleteEveryElementDuringWalk) {
  {
    ItemList list;
    for (int i = 0; i < 5; ++i) list.AddTail()->mValue = i;
    std::vector<int> seen;
    // The element is gone when GetNext runs, so the list must find the next one without reading e.
    for (Item* e = list.GetFirst(); e; e = list.GetNext()) {
      seen.push_back(e->mValue);
      list.Delete(e);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.mFirst, nullptr);
    EXPECT_EQ(list.mLast, nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(gAlive, 0);
  }
}

TEST(List, DeleteSomeDuringWalkAndDestructorFreesTheRest) {
  {
    ItemList list;
    for (int i = 0; i < 6; ++i) list.AddTail()->mValue = i;
    for (Item* e = list.GetFirst(); e; e = list.GetNext())
      if (e->mValue % 2 == 0) list.Delete(e);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(list.mFirst->Kind(), 7);
    // The final gAlive check holds only if these three elements are freed here; the list's
    // destructor sees just the two added later.
    list.RemoveAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
    for (int i = 0; i < 2; ++i) list.AddTail(new Item)->mValue = 10 + i;
    EXPECT_EQ(Values(list), (std::vector<int>{10, 11}));
  }
  EXPECT_EQ(gAlive, 0);
}

TEST(List, TreeWalksUseTheirOwnCursors) {
  struct Node : CTreeElem<Node> {
    int mValue = 0;
  };
  CList<Node> top;
  for (int i = 0; i < 2; ++i) {
    Node* n = top.AddTail();
    n->mValue = i;
    for (int k = 0; k < 2; ++k) n->AddTail()->mValue = 10 * (i + 1) + k;
  }
  std::vector<int> order;
  // The inner walk moves n's own cursor, so top still stands at n when the outer walk goes on.
  for (Node* n = top.GetFirst(); n; n = top.GetNext()) {
    order.push_back(n->mValue);
    for (Node* c = n->GetFirst(); c; c = n->GetNext()) order.push_back(c->mValue);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 10, 11, 1, 20, 21}));
}

TEST(Exception, NullTextReachesHandler) {
  try {
    throw CException(0, nullptr);
  } catch (CException e) {
    EXPECT_EQ(e.mCode, 0);
    EXPECT_EQ(e.mText, nullptr);
  }
  static const char kName[] = "signs.png";
  try {
    // kName is compared by address below: the exception carries the pointer, not a copy, so the
    // text has to outlive the handler.
    throw CException(2, kName);
  } catch (const CException& e) {
    EXPECT_EQ(e.mCode, 2);
    EXPECT_EQ(e.mText, kName);
  }
}
