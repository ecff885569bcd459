#include "foundation/xml/xml_memory.h"

#include <windows.h>

#include <malloc.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/xml/xml_dom.h"

namespace cadrelle {
namespace {

// Rules like a configuration's, long enough to be built in pages of their own; each has a
// value too long to be kept inside its string, a text, a comment and a CDATA section.
std::string LargeDocument(int items) {
  std::string xml = "<list>";
  for (int i = 0; i < items; ++i) {
    const std::string n = std::to_string(i);
    xml += "<item name=\"item" + n + "\" caption=\"A caption longer than a short string " + n +
           "\"><child kind=\"k\">text " + n + "</child><!-- note " + n + " --><![CDATA[<" + n +
           ">]]></item>";
  }
  return xml + "</list>";
}

constexpr int kItems = 400;

// Whether the block lies in a busy block of the C runtime's heap.
bool InRuntimeHeap(const void* block) {
  const HANDLE heap = reinterpret_cast<HANDLE>(_get_heap_handle());
  bool found = false;
  PROCESS_HEAP_ENTRY entry{};
  ::HeapLock(heap);
  while (!found && ::HeapWalk(heap, &entry)) {
    if (!(entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)) continue;
    const char* start = static_cast<const char*>(entry.lpData);
    found = block >= start && block < start + entry.cbData;
  }
  ::HeapUnlock(heap);
  return found;
}

TEST(XmlMemory, LargeDocumentsLiveInTheirOwnPagesAndSmallOnesInTheHeap) {
  const std::string large = LargeDocument(kItems);
  ASSERT_GE(large.size(), kXmlPagedTextBytes);
  const std::string small = LargeDocument(2);
  ASSERT_LT(small.size(), kXmlPagedTextBytes);
  const std::size_t before = XmlRegionsAlive();
  {
    RefPtr<IXmlDocument> doc = CreateXmlDocFromText(large);
    EXPECT_EQ(XmlRegionsAlive(), before + 1);
    IXmlNode* item = (*doc->GetDocumentElement()->ChildList())[kItems - 1];
    EXPECT_FALSE(InRuntimeHeap(item));
    EXPECT_FALSE(InRuntimeHeap(&item->Attributes()[0]));
    EXPECT_EQ(item->GetAttr("caption"), "A caption longer than a short string 399");
  }
  EXPECT_EQ(XmlRegionsAlive(), before);
  RefPtr<IXmlDocument> doc = CreateXmlDocFromText(small);
  EXPECT_EQ(XmlRegionsAlive(), before);
  IXmlNode* item = (*doc->GetDocumentElement()->ChildList())[1];
  EXPECT_TRUE(InRuntimeHeap(item));
  EXPECT_TRUE(InRuntimeHeap(&item->Attributes()[0]));
}

// What holds a large document's nodes after its parse, and what it then reads: while anything
// of the document lives, its pages stay; when the last of it goes, they go.
TEST(XmlMemory, PagesLastAsLongAsAnyNodeOfTheDocument) {
  const std::string text = LargeDocument(kItems);
  const std::string lastItem = [&] {
    const auto start = text.rfind("<item ");
    return text.substr(start, text.size() - start - std::strlen("</list>"));
  }();
  struct Case {
    const char* what;
    // Takes the parsed document, keeps what it keeps in `kept`, drops the document and
    // returns the text XML that what it kept reads.
    std::function<std::string(RefPtr<IXmlDocument>, std::vector<RefPtr<IXmlNode>>& kept)> run;
    std::string expected;
  };
  const Case cases[] = {
      {"the document freed whole",
       [](RefPtr<IXmlDocument> doc, std::vector<RefPtr<IXmlNode>>&) {
         return std::to_string(doc->GetDocumentElement()->ChildCount());
       },
       std::to_string(kItems)},
      {"an element kept after its document",
       [](RefPtr<IXmlDocument> doc, std::vector<RefPtr<IXmlNode>>& kept) {
         kept.push_back(doc->GetDocumentElement()->GetChildNodes()->GetItem(kItems - 1));
         doc.reset();
         return kept.back()->GetXml();
       },
       lastItem},
      {"an element moved into a small document, then the large one freed",
       [](RefPtr<IXmlDocument> doc, std::vector<RefPtr<IXmlNode>>& kept) {
         RefPtr<IXmlDocument> other = CreateXmlDoc("other");
         other->GetDocumentElement()->AppendChild(
             doc->GetDocumentElement()->GetChildNodes()->GetItem(kItems - 1));
         doc.reset();
         kept.push_back(other);
         return (*other->GetDocumentElement()->ChildList())[0]->GetXml();
       },
       lastItem},
      {"lists and attributes grown and shrunk after the parse",
       [](RefPtr<IXmlDocument> doc, std::vector<RefPtr<IXmlNode>>& kept) {
         RefPtr<IXmlElement> root = doc->GetDocumentElement();
         for (int i = 0; i < kItems - 1; ++i) root->RemoveChild((*root->ChildList())[0]);
         RefPtr<IXmlNode> item = (*root->ChildList())[0];
         for (int i = 0; i < 40; ++i) item->SetAttr("extra" + std::to_string(i), std::to_string(i));
         for (int i = 0; i < 40; ++i) item->RemoveAttr("extra" + std::to_string(i));
         for (int i = 0; i < 40; ++i) item->AppendElement("added");
         for (int i = 0; i < 40; ++i) item->RemoveChild((*item->ChildList())[item->ChildCount() - 1]);
         kept.push_back(item);
         doc.reset();
         return item->GetXml();
       },
       lastItem},
      {"the last reference dropped on another thread",
       [](RefPtr<IXmlDocument> doc, std::vector<RefPtr<IXmlNode>>&) {
         RefPtr<IXmlNode> item = doc->GetDocumentElement()->GetChildNodes()->GetItem(kItems - 1);
         std::string xml = item->GetXml();
         std::thread([held = std::move(doc), kept = std::move(item)]() mutable {
           kept.reset();
           held.reset();
         }).join();
         return xml;
       },
       lastItem},
      {"its binary form read back",
       [](RefPtr<IXmlDocument> doc, std::vector<RefPtr<IXmlNode>>& kept) {
         RefPtr<IXmlDocument> binary = CreateXmlDocFromText(doc->SaveBinaryToString());
         doc.reset();
         kept.push_back(binary);
         return (*binary->GetDocumentElement()->ChildList())[kItems - 1]->GetXml();
       },
       lastItem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = XmlRegionsAlive();
    std::vector<RefPtr<IXmlNode>> kept;
    RefPtr<IXmlDocument> doc = CreateXmlDocFromText(text);
    ASSERT_GT(XmlRegionsAlive(), before);
    EXPECT_EQ(c.run(std::move(doc), kept), c.expected);
    if (!kept.empty()) {
      EXPECT_GT(XmlRegionsAlive(), before);
    }
    kept.clear();
    EXPECT_EQ(XmlRegionsAlive(), before);
  }
}

TEST(XmlMemory, AFailedParseGivesItsPagesBack) {
  const std::size_t before = XmlRegionsAlive();
  std::string text = LargeDocument(kItems);
  text.resize(text.size() - 3);  // the end tag cut short
  EXPECT_THROW(CreateXmlDocFromText(text), XmlError);
  EXPECT_EQ(XmlRegionsAlive(), before);
}

// A region outgrows its first reservation (64 KB) into further ones; every block keeps what
// was written to it, and the region goes with the last block.
TEST(XmlMemory, ARegionGrowsIntoFurtherReservations) {
  const std::size_t before = XmlRegionsAlive();
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  {
    XmlPagesScope scope(0);
    EXPECT_EQ(XmlRegionsAlive(), before + 1);
    const std::size_t sizes[] = {8, 24, 1000, 40000, 70000, 300000, 16, 2 << 20, 100};
    for (std::size_t size : sizes) {
      auto* block = static_cast<unsigned char*>(XmlBlockAllocate(size));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % kXmlBlockAlignment, 0u);
      std::memset(block, static_cast<int>(blocks.size() + 1), size);
      blocks.emplace_back(block, size);
    }
    EXPECT_GE(scope.CommittedBytes(), (2u << 20) + 300000 + 70000 + 40000);
  }
  EXPECT_EQ(XmlRegionsAlive(), before + 1);  // its blocks hold it
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto [block, size] = blocks[i];
    EXPECT_EQ(block[0], i + 1);
    EXPECT_EQ(block[size - 1], i + 1);
  }
  for (const auto& [block, size] : blocks) XmlBlockFree(block);
  EXPECT_EQ(XmlRegionsAlive(), before);
  // Outside a scope, blocks come from the heap.
  void* heapBlock = XmlBlockAllocate(40);
  EXPECT_EQ(XmlRegionsAlive(), before);
  XmlBlockFree(heapBlock);
}


// What a region holds committed beyond its blocks: one step of 16 KB while it is small, an
// eighth of what it holds at most (commits grow with the region, so that a large document
// takes few of them).
TEST(XmlMemory, ARegionCommitsInStepsThatGrowWithIt) {
  struct Case {
    std::size_t blocks;  // of 64 bytes (72 with the word before each)
    std::size_t atMost;  // committed
  };
  constexpr std::size_t kBlock = 64, kTaken = kBlock + kXmlBlockAlignment;
  auto eighthMore = [&](std::size_t blocks) { return blocks * kTaken * 9 / 8 + 16 * 1024; };
  const Case cases[] = {{1, 16 * 1024}, {200, 16 * 1024}, {2000, eighthMore(2000)},
                        {40000, eighthMore(40000)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocks);
    std::vector<void*> blocks;
    {
      XmlPagesScope scope(16u << 20);
      for (std::size_t i = 0; i < c.blocks; ++i) blocks.push_back(XmlBlockAllocate(kBlock));
      EXPECT_GE(scope.CommittedBytes(), c.blocks * kTaken);
      EXPECT_LE(scope.CommittedBytes(), c.atMost);
    }
    for (void* block : blocks) XmlBlockFree(block);
  }
}

// The scope open on a thread is that thread's alone, and an inner scope hands the outer one
// back when it ends.
TEST(XmlMemory, ScopesNestAndBelongToTheirThread) {
  const std::size_t before = XmlRegionsAlive();
  void* outerBlock = nullptr;
  void* innerBlock = nullptr;
  void* afterInner = nullptr;
  {
    XmlPagesScope outer(0);
    // A block can be made between a failed call and its caller's GetLastError.
    ::SetLastError(ERROR_FILE_NOT_FOUND);
    outerBlock = XmlBlockAllocate(40);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    {
      XmlPagesScope inner(0);
      EXPECT_EQ(XmlRegionsAlive(), before + 2);
      innerBlock = XmlBlockAllocate(40);
      // Another thread without a scope of its own takes its blocks from the heap; with one, from
      // its own region.
      std::thread([&] {
        void* heapBlock = XmlBlockAllocate(40);
        EXPECT_TRUE(InRuntimeHeap(heapBlock));
        XmlBlockFree(heapBlock);
        XmlPagesScope own(0);
        EXPECT_EQ(XmlRegionsAlive(), before + 3);
        void* ownBlock = XmlBlockAllocate(40);
        EXPECT_FALSE(InRuntimeHeap(ownBlock));
        XmlBlockFree(ownBlock);
      }).join();
      EXPECT_EQ(XmlRegionsAlive(), before + 2);
    }
    XmlBlockFree(innerBlock);
    EXPECT_EQ(XmlRegionsAlive(), before + 1);
    afterInner = XmlBlockAllocate(40);  // the outer scope's again
    EXPECT_FALSE(InRuntimeHeap(afterInner));
  }
  XmlBlockFree(outerBlock);
  EXPECT_EQ(XmlRegionsAlive(), before + 1);  // the block made after the inner scope holds it
  XmlBlockFree(afterInner);
  EXPECT_EQ(XmlRegionsAlive(), before);
}

}  // namespace
}  // namespace cadrelle
