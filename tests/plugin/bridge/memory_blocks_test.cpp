// Memory blocks and NSData through the real host: copies both ways, empty and null
// values, the host's size limit with its exact message, and the type test.
#include <gtest/gtest.h>

#include <string>

#include "bridge/rb_memory_blocks.h"
#include "foundation/ns_data.h"
#include "plugin/test_host.h"

namespace {

using voqtest::InternalsTest;

class MemoryBlocks : public InternalsTest {
 protected:
  static REALmemoryBlock asBlock(const voqhost::HostObject& o) {
    return static_cast<REALmemoryBlock>(o.get());
  }
  static voqhost::HostObject adopt(REALmemoryBlock b) { return voqhost::HostObject::adopt(b); }
  static std::string bytesOf(NSData* d) {
    return std::string(static_cast<const char*>(d->bytes()), d->length());
  }
};

TEST_F(MemoryBlocks, BytesRoundTripAsCopies) {
  voqhost::HostObject block = host().memoryBlock(std::string("\x01\x02\x03", 3));
  NSData* data = voq::NewNSData(asBlock(block));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(bytesOf(data), std::string("\x01\x02\x03", 3));
  EXPECT_NE(data->bytes(), voq::MyREALMemoryBlockGetPtr(asBlock(block)));

  voqhost::HostObject back = adopt(voq::NSDataRB(data));
  ASSERT_TRUE(back);
  EXPECT_TRUE(back.isA("MemoryBlock"));
  EXPECT_EQ(back.refCount(), 1);
  EXPECT_EQ(back.bytes(), std::string("\x01\x02\x03", 3));
  EXPECT_NE(voq::MyREALMemoryBlockGetPtr(asBlock(back)), data->bytes());

  // Writing into the host block afterwards leaves the NSData alone.
  static_cast<char*>(voq::MyREALMemoryBlockGetPtr(asBlock(block)))[0] = 9;
  EXPECT_EQ(bytesOf(data)[0], 1);
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(MemoryBlocks, NullAndEmptyBlocksGiveNoData) {
  EXPECT_EQ(voq::NewNSData(nullptr), nullptr);
  voqhost::HostObject empty = host().memoryBlock(size_t{0});
  ASSERT_TRUE(empty);
  EXPECT_EQ(voq::NewNSData(asBlock(empty)), nullptr);
  EXPECT_EQ(voq::MyREALMemoryBlockGetPtr(nullptr), nullptr);
  EXPECT_EQ(voq::MyREALMemoryBlockGetSize(nullptr), 0);
  EXPECT_EQ(voq::MyREALMemoryBlockGetSize(asBlock(empty)), 0);
  EXPECT_FALSE(host().exceptionPending());
}

TEST_F(MemoryBlocks, NullAndEmptyDataGiveANilBlockWithoutAnException) {
  EXPECT_EQ(voq::NSDataRB(nullptr), nullptr);
  EXPECT_EQ(voq::NSDataRB(NSData::data()), nullptr);
  EXPECT_EQ(voq::NSDataRB(NSData::dataWithBytesNoCopy_length_freeWhenDone(nullptr, 5, false)),
            nullptr);
  EXPECT_EQ(voq::REALBuildMemoryblock(nullptr, 10), nullptr);
  EXPECT_FALSE(host().exceptionPending());
}

// Data larger than a host block may be: the block is refused before any byte is read,
// so a small buffer stands in for the large data.
TEST_F(MemoryBlocks, DataBeyondTheLimitRaisesOutOfMemory) {
  static char buffer[16];
  struct Case {
    unsigned long long length;
    const char* message;
  };
  const Case cases[] = {
      {0x7FFFFFFFull, "Failed to allocate a memoryblock with 2147483647 bytes in size."},
      {0x100000000ull, "Failed to allocate a memoryblock with 4294967296 bytes in size."},
  };
  for (const Case& c : cases) {
    NSData* huge = NSData::dataWithBytesNoCopy_length_freeWhenDone(buffer, c.length, false);
    EXPECT_EQ(voq::NSDataRB(huge), nullptr);
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "OutOfMemoryException");
    EXPECT_EQ(raised.message, c.message);
  }
}

TEST_F(MemoryBlocks, OnlyMemoryBlocksAreMemoryBlocks) {
  voqhost::HostObject block = host().memoryBlock(size_t{4});
  voqhost::HostObject variant = host().variant(3);
  EXPECT_TRUE(voq::IsMemoryBlock(asBlock(block)));
  EXPECT_FALSE(voq::IsMemoryBlock(variant.get()));
  EXPECT_FALSE(voq::IsMemoryBlock(nullptr));
}

}  // namespace
