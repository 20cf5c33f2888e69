/*
 * Feeds texts and files to CXml::Parse and checks the tree it builds below the CXml object. Most
 * tests flatten the tree with Dump into one string, so a wrong name, content, order or depth shows
 * up in a single comparison. The Find tests instead check the nodes and depths returned in two
 * parallel vectors. Malformed markup counts as valid input here: Parse still returns true, and the
 * expected string pins which elements remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Xml.h"
#include "tests/support/TempFiles.h"

namespace {

// The tree as "depth:name=content" entries in document order, joined by '|'.
void Dump(const CKnot* node, int depth, std::string& out) {
  // The root itself gets no entry. The cast is unchecked and relies on each node below the root
  // being a CXmlKnot.
  for (const CKnot* k : node->mChildren) {
    const CXmlKnot* e = static_cast<const CXmlKnot*>(k);
    // The string is shared by all levels of the recursion, so the separator is missing only before
    // the very first entry.
    if (!out.empty()) out += '|';
    out += std::to_string(depth) + ":" + e->mName + "=" + e->mContent;
    Dump(e, depth + 1, out);
  }
}

std::string ParseText(const std::string& text) {
  CXml xml;
  // The text must not be empty, because size 0 makes Parse take its first argument as a file path.
  EXPECT_TRUE(xml.Parse(text.data(), static_cast<int32_t>(text.size())));
  std::string out;
  Dump(&xml, 1, out);
  return out;
}

}  // namespace

TEST(Xml, DocumentsToTrees) {
  struct Case {
    const char* what;
    std::string text;
    std::string tree;
  };
  // Two inputs are counted by hand. "<!" plus 40 '<' opens 41 brackets, hence 41 '>' before the
  // element that must survive. The zero byte text needs its explicit length 10, as a plain literal
  // would end after "<a>x".
  const Case cases[] = {
      {"element with text", "<a>t</a>", "1:a=t"},
      {"nesting and empty elements", "<r>\r\n\t<a/>\r\n\t<b>x</b>\r\n</r>\r\n", "1:r=|2:a=|2:b=x"},
      {"declaration holds the rest", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<s><n>x</n></s>",
       "1:?xml version= encoding=?=|2:s=|3:n=x"},
      {"attribute values are dropped", "<doc lang=\"de\" id='1'>x</doc>", "1:doc lang= id='1'=x"},
      {"'>' in content makes an unnamed element", "<a>1 > 2</a>", "1:a=|2:= 2"},
      {"text after an end tag is ignored", "<r><a>x</a>junk<b>y</b></r>", "1:r=|2:a=x|2:b=y"},
      {"lines are joined", "<a>Ber\r\nlin</a>\n", "1:a=Berlin"},
      {"comments and CDATA-like sections", "<r><!-- c --><![CDATA[x]]><a>1</a></r>", "1:r=|2:a=1"},
      {"a comment ends at its first '>'", "<r><!-- c > --><a>1</a></r>", "1:r=|2: --=|3:a=1"},
      {"entities and marks in contents", "<a>Rhein &amp; Main! \"x\" [y] &lt;&#228;&#xFC;&bogus; &</a>",
       "1:a=Rhein & Main! \"x\" [y] <\xE4\xFC&bogus; &"},
      {"end tag with nothing open", "</x></y><a>1</a></a></a>", "1:a=1"},
      {"unclosed elements are kept", "<a><b>text", "1:a=|2:b="},
      {"deep declaration nesting",
       "<!" + std::string(40, '<') + std::string(41, '>') + "<a>1</a>", "1:a=1"},
      {"deep brackets inside a tag", "<a " + std::string(40, '[') + std::string(40, ']') + ">v</a>", "1:a =v"},
      {"zero byte inside the text", std::string("<a>x\0y</a>", 10), "1:a=xy"},
      {"unterminated quote swallows the rest", "<a b=\"x>1</a>", ""},
      {"only text", "hello", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ParseText(c.text), c.tree);
  }
}

TEST(Xml, FilesAndMemoryGiveTheSameTree) {
  const std::string text =
      "<?xml version=\"1.0\"?>\r\n<szene>\r\n\t<name>Rhein</name>\r\n\t<view>\r\n\t\t<long>7.5</long>\r\n"
      "\t</view>\r\n</szene>\r\n";
  testsupport::TempDir dir;
  std::string path = dir.File("szene_1.xml");
  ASSERT_TRUE(testsupport::WriteFile(path, text));
  CXml xml;
  ASSERT_TRUE(xml.Parse(path.c_str(), 0));
  std::string fromFile;
  Dump(&xml, 1, fromFile);
  EXPECT_EQ(fromFile, ParseText(text));
  // The literal tree is checked too, since the comparison above would also pass if both ways of
  // reading were wrong alike.
  EXPECT_EQ(fromFile, "1:?xml version=?=|2:szene=|3:name=Rhein|3:view=|4:long=7.5");

  ASSERT_TRUE(testsupport::WriteFile(dir.File("empty.xml"), ""));
  CXml empty;
  EXPECT_TRUE(empty.Parse(dir.File("empty.xml").c_str(), 0));
  EXPECT_TRUE(empty.mChildren.empty());
  EXPECT_EQ(empty.mName, "ROOT");

  CXml missing;
  // The capture spans all three refused calls and has to be ended by GetCapturedStdout; one
  // message from any of them satisfies the last check.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(missing.Parse(dir.File("missing.xml").c_str(), 0));
  EXPECT_FALSE(missing.Parse(dir.Path().c_str(), 0));  // a folder
  // Only size 0 names a file: a memory text with a negative size is refused, not opened as a path.
  CXml negative;
  // The path names a readable file, so treating -1 like 0 would succeed and fill the tree.
  EXPECT_FALSE(negative.Parse(path.c_str(), -1));
  EXPECT_TRUE(negative.mChildren.empty());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("***** open error: "), std::string::npos);
}

TEST(Xml, FindWithDepthLimits) {
  CXml xml;
  // In document order the elements named exactly "n" lie at depths 1, 2, 3 and 3. The last
  // top-level element is named "n lang=", so a search for "n" passes it by.
  const std::string text = "<n><n><n>3</n></n><x><n>2b</n></x></n><n lang=\"de\">t</n>";
  ASSERT_TRUE(xml.Parse(text.data(), static_cast<int32_t>(text.size())));
  std::vector<CXmlKnot*> found;
  std::vector<int32_t> depths;
  struct Case {
    int32_t limit;
    std::vector<std::string> contents;
    std::vector<int32_t> depths;
  };
  const Case cases[] = {
      {-1, {"", "", "3", "2b"}, {1, 2, 3, 3}},
      {1, {""}, {1}},
      {2, {"", ""}, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    // Find must replace the old results: if it appended, the second case would see five entries
    // instead of one.
    xml.Find(nullptr, "n", found, depths, c.limit);  // the same vectors each time
    std::vector<std::string> contents;
    for (CXmlKnot* e : found) contents.push_back(e->mContent);
    EXPECT_EQ(contents, c.contents);
    EXPECT_EQ(depths, c.depths);
  }
  xml.Find(nullptr, "n lang=", found, depths);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->mContent, "t");
  EXPECT_EQ(found[0]->mWords, (std::vector<std::string>{"n", "lang="}));
  xml.Find(nullptr, "x", found, depths);
  ASSERT_EQ(found.size(), 1u);
  CXmlKnot* x = found[0];
  // Depth counts from the start node, so this element has depth 1 here but 3 from the root. The
  // pointer x was copied out first because Find refills the vector.
  xml.Find(x, "n", found, depths);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(depths[0], 1);
  EXPECT_EQ(found[0]->mParent, x);
}

TEST(Xml, LargeAndDeepInput) {
  std::string longLine = "<a>" + std::string(70000, 'z') + "</a>";
  CXml xml;
  ASSERT_TRUE(xml.Parse(longLine.data(), static_cast<int32_t>(longLine.size())));
  ASSERT_EQ(xml.mChildren.size(), 1u);
  EXPECT_EQ(static_cast<CXmlKnot*>(xml.mChildren.front())->mContent.size(), 70000u);

  std::string deep;
  // No tag is closed, so each element becomes the child of the one before. Parsing, searching and
  // destroying the tree all face 200000 levels, which one call per level could overflow the stack
  // with; Dump recurses that way and is not used here.
  for (int i = 0; i < 200000; ++i) deep += "<d>";
  CXml tree;
  ASSERT_TRUE(tree.Parse(deep.data(), static_cast<int32_t>(deep.size())));
  std::vector<CXmlKnot*> found;
  std::vector<int32_t> depths;
  tree.Find(nullptr, "d", found, depths);
  EXPECT_EQ(found.size(), 200000u);
  EXPECT_EQ(depths.back(), 200000);
}

TEST(Xml, Print) {
  CXml xml;
  const std::string text = "<doc lang=\"de\" v=\"1\">x</doc>";
  ASSERT_TRUE(xml.Parse(text.data(), static_cast<int32_t>(text.size())));
  testing::internal::CaptureStdout();
  xml.mChildren.front()->Print(2);
  // The qualified call bypasses any override and runs the base version, which prints only "root".
  static_cast<CKnot&>(xml).CKnot::Print(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 Name:doc lang= v=\n    lang=\n    v=\nroot\n");
}
