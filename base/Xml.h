// A small XML reader: reads a file, or the same text in memory, into a tree of elements below a
// root element "ROOT" and finds elements by name.
//
// It takes the subset of XML that the program writes. Declarations, comments, quoted values inside
// tags and bracketed sections are skipped; attribute values are dropped, so an element's name is
// its whole tag text without them ("a", or "doc lang=" for a tag with an attribute). Line ends are
// not part of any name or content. In contents the predefined entities (&lt; &gt; &amp; &quot;
// &apos;) and numeric character references up to 255 are turned back into their bytes.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CKnot {
 public:
  CKnot() = default;
  virtual ~CKnot();
  CKnot(const CKnot&) = delete;
  CKnot& operator=(const CKnot&) = delete;

  // Writes "root" and a line end to standard output.
  virtual void Print(int32_t level);

  std::list<CKnot*> mChildren;  // owned, in the order they were completed
};

struct CXmlElem {
  std::string mName;
  std::string mContent;
  std::vector<std::string> mWords;  // mName split at every blank
};

template <class T>
class CKnotT : public CKnot, public T {
 public:
  void Print(int32_t level) override;

  CKnotT<T>* mParent = nullptr;
};

// Writes the level, " Name:", the name and a line end, then each word from the second on as four
// blanks, the word and a line end.
template <>
void CKnotT<CXmlElem>::Print(int32_t level);

using CXmlKnot = CKnotT<CXmlElem>;

// The text with the predefined entities and the numeric references up to 255 turned back into their
// bytes, as the reader does for contents; anything else stays as it is.
std::string DecodeXmlEntities(const std::string& text);

class CXml : public CKnotT<CXmlElem> {
 public:
  CXml();

  // Reads the file named by source (size 0) or size bytes of text at source, and builds the tree
  // below the root. False, with a console line, when the input cannot be opened or size is negative.
  bool Parse(const char* source, int32_t size);
  // Empties both vectors, then collects every element below start (null: the root) whose name
  // equals the name, with its depth (children of start: 1), in document order. limit -1: any
  // depth; else only elements of depth up to the limit.
  void Find(CXmlKnot* start, const std::string& name, std::vector<CXmlKnot*>& elements,
            std::vector<int32_t>& depths, int32_t limit = -1);

 private:
  class Machine;
  void FindBelow(CXmlKnot* node, const std::string& name, std::vector<CXmlKnot*>& elements,
                 std::vector<int32_t>& depths, int32_t limit);

  const char* mText = nullptr;
  int32_t mSize = 0;
  int64_t mPos = 0;
  int32_t mFindDepth = 0;
};
