/*
 * Builds a tree of elements from XML text one character at a time and searches it by name. Parse
 * feeds bytes from memory or a file to a Machine that lives for that one call. The Machine reaches
 * the open elements through mCurrent and mParent and hangs each one below its parent only once it
 * is complete, so Finish has to follow the last character. The finished tree belongs to the root;
 * Find hands out plain pointers into it, valid as long as the tree lives.
 */
#include "base/Xml.h"

#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/TextHelpers.h"
#include "platform/paths.h"

CKnot::~CKnot() {
  // Iteratively, so that a deeply nested tree cannot exhaust the stack.
  std::vector<CKnot*> work(mChildren.begin(), mChildren.end());
  mChildren.clear();
  while (!work.empty()) {
    CKnot* k = work.back();
    work.pop_back();
    work.insert(work.end(), k->mChildren.begin(), k->mChildren.end());
    // The children are already in work; emptying the list keeps the nested destructor from
    // deleting them a second time.
    k->mChildren.clear();
    delete k;
  }
}

void CKnot::Print(int32_t) { std::cout << "root" << std::endl; }

template <>
void CKnotT<CXmlElem>::Print(int32_t level) {
  std::cout << level << " Name:" << mName << std::endl;
  for (size_t i = 1; i < mWords.size(); ++i) std::cout << "    " << mWords[i] << std::endl;
}

namespace {

// AFTER_END is also the state before the first tag; plain text there is dropped.
enum EState { IN_TAG = 0, IN_CONTENT = 1, AFTER_END = 2, IN_BRACKETS = 3, IN_DECLARATION = 4, IN_QUOTES = 5 };

constexpr int kStackSize = 32;

}  // namespace

// One pass, whose output is not scanned again: "&amp;lt;" becomes "&lt;", not "<".
std::string DecodeXmlEntities(const std::string& s) {
  if (s.find('&') == std::string::npos) return s;
  static const struct {
    const char* name;
    char ch;
  } kNamed[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out.push_back(s[i]);
      continue;
    }
    size_t semi = s.find(';', i + 1);
    // A reference has at most 9 characters between '&' and ';', which also keeps value far below
    // the range of long.
    if (semi == std::string::npos || semi - i > 10) {
      out.push_back('&');
      continue;
    }
    std::string ref = s.substr(i + 1, semi - i - 1);
    bool done = false;
    for (const auto& n : kNamed) {
      if (ref == n.name) {
        out.push_back(n.ch);
        done = true;
        break;
      }
    }
    // "&#x41;" gives ref "#x41", digits from index 2, and 4 * 16 + 1 = 65, the byte 'A'. "&#300;"
    // and "&#0;" stay as text.
    if (!done && ref.size() >= 2 && ref[0] == '#') {
      bool hex = ref[1] == 'x' || ref[1] == 'X';
      size_t k = hex ? 2 : 1;
      long value = 0;
      bool digits = k < ref.size();
      for (; k < ref.size() && digits; ++k) {
        char c = ref[k];
        int d = (c >= '0' && c <= '9')             ? c - '0'
                : (hex && c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (hex && c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                : -1;
        if (d < 0) digits = false;
        else value = value * (hex ? 16 : 10) + d;
      }
      if (digits && value > 0 && value <= 255) {
        out.push_back(static_cast<char>(value));
        done = true;
      }
    }
    if (done) {
      i = semi;
    } else {
      out.push_back('&');
    }
  }
  return out;
}

// The character state machine of the reader.
class CXml::Machine {
 public:
  explicit Machine(CXml* root) : mRoot(root), mCurrent(root) {}

  void Feed(char c) {
    // mPrev is left alone too, so a '<' and a '/' on the next line still form an end tag.
    if (c == '\n' || c == '\r' || c == 0) return;  // line ends join lines without a separator
    switch (mState) {
      case IN_QUOTES:
        if (c == '"') Pop();
        break;
      case IN_BRACKETS:
        if (c == '[') Push(IN_BRACKETS);
        else if (c == ']') Pop();
        break;
      case IN_DECLARATION:
        if (c == '<') Push(IN_DECLARATION);
        else if (c == '>') Pop();
        break;
      default:
        Markup(c);
        break;
    }
    mPrev = c;
  }

  // Elements still open at the end are completed from the innermost outwards.
  void Finish() {
    while (mCurrent != mRoot) {
      CXmlKnot* e = mCurrent;
      mCurrent = e->mParent;
      mCurrent->mChildren.push_back(e);
    }
  }

 private:
  void Markup(char c) {
    // In an element's content only '<' and '>' are markup.
    if (mState == IN_CONTENT && c != '<' && c != '>') {
      mContent.push_back(c);
      return;
    }
    switch (c) {
      case '<':
        mState = IN_TAG;
        break;
      case '!':
        if (mPrev == '<') {
          // The saved state is IN_TAG, so the matching '>' returns there and the next '<' starts a
          // fresh tag.
          Push(mState);
          mState = IN_DECLARATION;
        }
        break;
      case '"':
        if (mPrev != '\\') {
          Push(mState);
          mState = IN_QUOTES;
        }
        break;
      case '/':
        if (mState == IN_TAG) {
          if (mPrev == '<') mClosing = true;
          else if (mPrev == '>') mClosing = false;
        }
        break;
      case '[':
        Push(mState);
        mState = IN_BRACKETS;
        break;
      case '>':
        // "<b/>" creates and closes its element at this one '>', with empty content.
        if (mPrev == '/') {
          Create();
          mClosing = true;
        }
        if (!mClosing) {
          Create();
          mState = IN_CONTENT;
          mContent.clear();
        } else {
          Close();
          mClosing = false;
          mContent.clear();
          // Text after a child's end is not collected, and the text before it was cleared, so an
          // element with children ends with empty content.
          mState = AFTER_END;
        }
        mTag.clear();
        break;
      default:
        if (mState == IN_TAG) mTag.push_back(c);
        break;
    }
  }

  void Create() {
    CXmlKnot* e = new CXmlKnot;
    e->mName = mTag;
    // The parent is only noted here; Close or Finish adds the element to its list.
    e->mParent = mCurrent;
    SplitString(mTag, ' ', e->mWords);
    mCurrent = e;
    mContent.clear();
  }

  void Close() {
    if (mCurrent == mRoot) return;  // an end tag with nothing open is ignored
    CXmlKnot* e = mCurrent;
    // Decoding waits until the markup is recognised, so a "&lt;" in the text cannot open a tag.
    e->mContent = DecodeXmlEntities(mContent);
    mCurrent = e->mParent;
    mCurrent->mChildren.push_back(e);
  }

  // Markup pushes only onto an empty stack, so the bottom entry is the outer state and those above
  // it repeat the current one. That is why a count is enough: of 40 nested '[', 32 are stored and
  // 8 counted, and the first 8 ']' only lower the count.
  void Push(int state) {
    if (mDepth < kStackSize)
      mStack[mDepth++] = state;
    else
      ++mOverflow;  // deeper nesting only repeats the state it nests in
  }

  void Pop() {
    if (mOverflow > 0) {
      --mOverflow;
      return;
    }
    mState = mDepth > 0 ? mStack[--mDepth] : AFTER_END;
  }

  CXml* mRoot;
  CXmlKnot* mCurrent;
  int mState = AFTER_END;
  int mStack[kStackSize] = {};
  int mDepth = 0;
  long mOverflow = 0;
  char mPrev = 0;
  bool mClosing = false;
  std::string mTag;
  std::string mContent;
};

CXml::CXml() { mName = "ROOT"; }

// True means that the input was read, not that it was well formed. New elements are added to those
// the root already holds.
bool CXml::Parse(const char* source, int32_t size) {
  if (size < 0) {  // no text of that size exists, and only size 0 names a file
    std::cout << "***** open error: " << "(NULL)" << std::endl;
    return false;
  }
  if (size > 0) {
    if (!source) {
      std::cout << "***** open error: " << "(NULL)" << std::endl;
      return false;
    }
    mText = source;
    mSize = size;
    Machine m(this);
    for (mPos = 0; mPos < mSize; ++mPos) m.Feed(mText[mPos]);
    m.Finish();
    return true;
  }
  mText = nullptr;
  mSize = 0;
  FILE* f = source ? plat::FOpen(source, "rb") : nullptr;
  if (!f) {
    std::cout << "***** open error: " << (source ? source : "(NULL)") << std::endl;
    return false;
  }
  Machine m(this);
  char buf[65536];
  size_t n;
  mPos = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    // The Machine keeps its state between blocks, so a tag may straddle two reads.
    for (size_t i = 0; i < n; ++i) m.Feed(buf[i]);
    mPos += static_cast<int64_t>(n);
  }
  std::fclose(f);
  m.Finish();
  return true;
}

void CXml::Find(CXmlKnot* start, const std::string& name, std::vector<CXmlKnot*>& elements,
                std::vector<int32_t>& depths, int32_t limit) {
  elements.clear();
  depths.clear();
  mFindDepth = 0;
  FindBelow(start ? start : this, name, elements, depths, limit);
}

void CXml::FindBelow(CXmlKnot* node, const std::string& name, std::vector<CXmlKnot*>& elements,
                     std::vector<int32_t>& depths, int32_t limit) {
  // A depth-first walk in document order with an explicit stack (the tree may be deep).
  struct Level {
    std::list<CKnot*>::const_iterator it, end;
  };
  std::vector<Level> stack;
  stack.push_back({node->mChildren.begin(), node->mChildren.end()});
  // Equals the stack's size throughout the loop, and so the depth of the children being visited.
  mFindDepth = 1;
  while (!stack.empty()) {
    Level& top = stack.back();
    if (top.it == top.end) {
      stack.pop_back();
      --mFindDepth;
      continue;
    }
    // The cast holds because the Machine adds only CXmlKnot objects to the lists.
    CXmlKnot* child = static_cast<CXmlKnot*>(*top.it);
    // Must come before the push_back below, which may move the stack's storage and leave top
    // dangling.
    ++top.it;
    if (child->mName == name) {
      elements.push_back(child);
      depths.push_back(mFindDepth);
    }
    // With limit 2, children at depth 1 are entered and those at depth 2 are compared but not
    // entered.
    if ((limit == -1 || mFindDepth < limit) && !child->mChildren.empty()) {
      stack.push_back({child->mChildren.begin(), child->mChildren.end()});
      ++mFindDepth;
    }
  }
  mFindDepth = 0;
}
