// The MT loaders and encoders of NSImageVOQ through the host, as host code calls them:
// the same results as the plain methods, their own nil messages, nil for an empty
// object, an NSException in the worker only logged, the host running meanwhile, the
// object kept alive while another host thread lets go of it, and sixteen host threads
// calling them at once with the results of one.
#include <gmock/gmock.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/api/threads.h"
#include "plugin/test_host.h"
#include "support/temp_folder.h"
#include "threads_test_support.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using voqhost::HostObject;
using voqhost::Value;

struct EncoderPair {
  const char* plain;
  const char* threaded;
  std::vector<double> args;
};

const std::vector<EncoderPair> kEncoders = {
    {"GIFRepresentation as Memoryblock", "GIFRepresentationMT as Memoryblock", {}},
    {"BMPRepresentation as Memoryblock", "BMPRepresentationMT as Memoryblock", {}},
    {"PNGRepresentation as Memoryblock", "PNGRepresentationMT as Memoryblock", {}},
    {"JPEGRepresentationWithCompressionFactor(factor as double) as Memoryblock",
     "JPEGRepresentationWithCompressionFactorMT(factor as double) as Memoryblock",
     {0.35}},
    {"JPEGRepresentation as Memoryblock", "JPEGRepresentationMT as Memoryblock", {}},
    {"TIFFRepresentation as Memoryblock", "TIFFRepresentationMT as Memoryblock", {}},
    {"TIFFRepresentationUsingCompression(comp as integer, factor as double) as Memoryblock",
     "TIFFRepresentationUsingCompressionMT(comp as integer, factor as double) as Memoryblock",
     {5, 0}},  // LZW
};

std::vector<Value> ArgsFor(const EncoderPair& e) {
  std::vector<Value> args;
  for (size_t i = 0; i < e.args.size(); ++i) {
    // TIFF's compression is an Integer, every factor a Double.
    if (e.args.size() == 2 && i == 0)
      args.emplace_back(static_cast<long>(e.args[i]));
    else
      args.emplace_back(e.args[i]);
  }
  return args;
}

// A memory block result as bytes; nothing for nil.
std::optional<std::string> BytesOf(const Value& result) {
  if (result.isNil()) return std::nullopt;
  return result.object().bytes();
}

constexpr const char* kTIFF = "TIFFRepresentation as Memoryblock";

class MTMethods : public voqtest::PluginTest {
 protected:
  void TearDown() override {
    EXPECT_TRUE(voqhost::runThreadsToEnd());
    PluginTest::TearDown();
  }
  std::optional<std::string> encode(const HostObject& image, const char* declaration,
                                    std::vector<Value> args = {}) {
    Value result = image.call(declaration, std::move(args));
    EXPECT_FALSE(host().exceptionPending()) << declaration;
    if (auto raised = host().takeException())
      ADD_FAILURE() << declaration << " raised " << raised->className << ": " << raised->message;
    return BytesOf(result);
  }
  Value shared(const char* declaration, std::vector<Value> args) {
    return host().callShared("NSImageVOQ", declaration, std::move(args));
  }
  // An image's TIFF data, which shows its pixels and size whole.
  std::optional<std::string> tiffOf(const Value& image) {
    if (image.isNil()) return std::nullopt;
    return encode(image.object(), kTIFF);
  }
};

TEST_F(MTMethods, EveryEncoderGivesTheBytesOfItsPlainMethod) {
  for (bool alpha : {false, true}) {
    HostObject image = threadstest::NoiseImage(host(), 48, 32, alpha);
    for (const EncoderPair& e : kEncoders) {
      SCOPED_TRACE(std::string(e.threaded) + (alpha ? " with alpha" : " opaque"));
      std::optional<std::string> plain = encode(image, e.plain, ArgsFor(e));
      std::optional<std::string> threaded = encode(image, e.threaded, ArgsFor(e));
      ASSERT_TRUE(plain);
      ASSERT_TRUE(threaded);
      EXPECT_GT(threaded->size(), 0u);
      EXPECT_TRUE(*plain == *threaded) << "the bytes differ";
    }
  }
}

TEST_F(MTMethods, EveryEncoderOnAnEmptyObjectGivesNil) {
  HostObject empty = host().newInstance("NSImageVOQ");
  for (const EncoderPair& e : kEncoders) {
    SCOPED_TRACE(e.threaded);
    EXPECT_EQ(encode(empty, e.threaded, ArgsFor(e)), std::nullopt);
  }
}

// Without representations the JPEG and BMP encoders make AppKit raise: the plain method
// raises it as a host exception, the worker only logs it.
TEST_F(MTMethods, AnNSExceptionInTheWorkerIsLoggedAndGivesNil) {
  HostObject bare = host().New("NSImageVOQ", "Constructor");
  for (const char* declaration :
       {"BMPRepresentationMT as Memoryblock", "JPEGRepresentationMT as Memoryblock"}) {
    SCOPED_TRACE(declaration);
    ::testing::internal::CaptureStderr();
    std::optional<std::string> result = encode(bare, declaration);
    std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, std::nullopt);
    EXPECT_THAT(logged, HasSubstr("index 0 beyond bounds for empty array"));
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  }
  bare.call("BMPRepresentation as Memoryblock");
  // Without the companion there is no host exception class for it, and it is only logged.
  if (voqtest::WithCompanion()) {
    EXPECT_NE(takeException().className, "");
  }
}

// The loaders' own messages: "Data is empty" and "Folderitem is nil" differ from those of
// the plain loaders.
TEST_F(MTMethods, ANilArgumentRaisesTheLoadersOwnMessage) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"imageWithDataMT(data as string) as NSImageVOQ", "Data is empty"},
      {"imageWithDataMT(data as memoryblock) as NSImageVOQ", "Memoryblock is nil"},
      {"imageWithContentsOfFileMT(file as folderitem) as NSImageVOQ", "Folderitem is nil"},
      {"imageWithContentsOfPathMT(path as string) as NSImageVOQ", "Path is empty"},
      {"imageWithContentsOfURLMT(URL as string) as NSImageVOQ", "URL is empty"},
  };
  for (const auto& [declaration, message] : cases) {
    SCOPED_TRACE(declaration);
    EXPECT_TRUE(shared(declaration, {Value()}).isNil());
    voqhost::RaisedException raised = takeException();
    EXPECT_EQ(raised.className, "NilObjectException");
    EXPECT_EQ(raised.message, message);
  }
  EXPECT_TRUE(shared("imageWithDataMT(data as string) as NSImageVOQ", {""}).isNil());
  EXPECT_EQ(takeException().message, "Data is empty");
}

// Each loader reads the same file as its plain form, giving the same image.
class MTLoaders : public MTMethods {
 protected:
  void SetUp() override {
    MTMethods::SetUp();
    HostObject source = threadstest::NoiseImage(host(), 40, 24, true, 7);
    png_ = *encode(source, "PNGRepresentation as Memoryblock");
    path_ = folder_.path() + "/noise.png";
    std::ofstream(path_, std::ios::binary) << png_;
    std::ofstream(folder_.path() + "/not-an-image.png", std::ios::binary) << "plain text";
  }
  struct Loader {
    const char* plain;
    const char* threaded;
    std::function<Value(MTLoaders&, const std::string& path)> argument;
  };
  std::vector<Loader> loaders() {
    auto bytesOf = [](const std::string& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    return {
        {"imageWithData(data as string) as NSImageVOQ",
         "imageWithDataMT(data as string) as NSImageVOQ",
         [=](MTLoaders& t, const std::string& p) {
           return Value(t.host().stringWithoutEncoding(bytesOf(p)));
         }},
        {"imageWithData(data as memoryblock) as NSImageVOQ",
         "imageWithDataMT(data as memoryblock) as NSImageVOQ",
         [=](MTLoaders& t, const std::string& p) {
           return Value(t.host().memoryBlock(bytesOf(p)));
         }},
        {"imageWithContentsOfFile(file as folderitem) as NSImageVOQ",
         "imageWithContentsOfFileMT(file as folderitem) as NSImageVOQ",
         [](MTLoaders& t, const std::string& p) { return Value(t.host().folderItem(p)); }},
        {"imageWithContentsOfPath(path as string) as NSImageVOQ",
         "imageWithContentsOfPathMT(path as string) as NSImageVOQ",
         [](MTLoaders&, const std::string& p) { return Value(p); }},
        {"imageWithContentsOfURL(URL as string) as NSImageVOQ",
         "imageWithContentsOfURLMT(URL as string) as NSImageVOQ",
         [](MTLoaders&, const std::string& p) { return Value("file://" + p); }},
    };
  }

  voq::test::TempFolder folder_;
  std::string png_, path_;
};

TEST_F(MTLoaders, EveryLoaderGivesTheImageOfItsPlainForm) {
  for (const Loader& loader : loaders()) {
    SCOPED_TRACE(loader.threaded);
    Value plain = shared(loader.plain, {loader.argument(*this, path_)});
    Value threaded = shared(loader.threaded, {loader.argument(*this, path_)});
    ASSERT_FALSE(threaded.isNil());
    EXPECT_TRUE(threaded.object().isA("NSImageVOQ"));
    EXPECT_EQ(threaded.object().refCount(), 1);
    std::optional<std::string> plainTIFF = tiffOf(plain), threadedTIFF = tiffOf(threaded);
    ASSERT_TRUE(plainTIFF && threadedTIFF);
    EXPECT_TRUE(*plainTIFF == *threadedTIFF) << "the images differ";
  }
}

TEST_F(MTLoaders, WhatIsNoImageGivesNilWithoutAnException) {
  for (const Loader& loader : loaders()) {
    SCOPED_TRACE(loader.threaded);
    // A data loader reads a missing file as no data at all (which raises).
    const bool readsTheFile = std::string(loader.plain).find("imageWithData") != 0;
    for (const char* name : {"/not-an-image.png", "/missing.png"}) {
      if (!readsTheFile && std::string(name) == "/missing.png") continue;
      Value result = shared(loader.threaded, {loader.argument(*this, folder_.path() + name)});
      EXPECT_TRUE(result.isNil()) << name;
      EXPECT_FALSE(host().exceptionPending()) << name;
    }
  }
  EXPECT_TRUE(
      shared("imageWithContentsOfURLMT(URL as string) as NSImageVOQ", {"not a url"}).isNil());
}

// A photograph-sized PNG takes long enough to encode that a host timer and a second host
// thread get many turns during the one call.
TEST_F(MTMethods, TheHostRunsATimerAndAnotherThreadDuringALongEncode) {
  HostObject image = threadstest::NoiseImage(host(), 1200, 900, true);
  threadstest::Bystanders others;
  const long yields = host().yields();
  const auto start = std::chrono::steady_clock::now();
  std::optional<std::string> png = encode(image, "PNGRepresentationMT as Memoryblock");
  const auto took = std::chrono::steady_clock::now() - start;
  others.stop();
  ASSERT_TRUE(png);
  const long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
  ASSERT_GE(milliseconds, 20) << "the encode was too short to show anything";
  EXPECT_GE(others.timerActions(), milliseconds / 8);
  EXPECT_GE(others.threadSteps(), milliseconds / 8);
  EXPECT_GE(host().yields() - yields, milliseconds / 8);
  EXPECT_TRUE(*png == *encode(image, "PNGRepresentation as Memoryblock"));
}

// Only a variable of the test holds the image, and a host thread sets it to nil while
// the encoder runs: the encoder's own reference keeps the object until it returns.
TEST_F(MTMethods, AnObjectReleasedByAnotherThreadDuringAnEncodeLivesUntilItReturns) {
  HostObject image = threadstest::NoiseImage(host(), 600, 400, false);
  const std::string expected = *encode(image, "BMPRepresentation as Memoryblock");
  const long imagesBefore = host().books().liveByClass["NSImageVOQ"];
  long imagesWhileEncoding = -1;
  HostObject dropper = voqhost::newThread([&](const HostObject&) {
    image = HostObject();
    imagesWhileEncoding = host().books().liveByClass["NSImageVOQ"];
  });
  dropper.call("Start");
  Value bmp = image.call("BMPRepresentationMT as Memoryblock");
  EXPECT_EQ(imagesWhileEncoding, imagesBefore) << "the image went during the encode";
  EXPECT_EQ(host().books().liveByClass["NSImageVOQ"], imagesBefore - 1);
  EXPECT_EQ(BytesOf(bmp), expected);
}

TEST_F(MTMethods, WorkersNameTheirThreads) {
  if (!threadstest::OnDispatchPath())
    GTEST_SKIP() << "the older system can name no thread, and its workers end with the call";
  HostObject image = threadstest::NoiseImage(host(), 16, 16, false);
  std::optional<std::string> png = encode(image, "PNGRepresentationMT as Memoryblock");
  // The pool thread keeps the name; Linux keeps its first 15 bytes.
  EXPECT_THAT(threadstest::ThreadNames(), Contains("NSImageCompress"));
  Value loaded = shared("imageWithDataMT(data as memoryblock) as NSImageVOQ",
                        {Value(host().memoryBlock(*png))});
  EXPECT_FALSE(loaded.isNil());
  EXPECT_THAT(threadstest::ThreadNames(), Contains("NSImageLoad"));
}

// Sixteen host threads call every MT encoder and an MT loader at once, on images they
// share; each gets what one thread alone got.
TEST_F(MTMethods, SixteenHostThreadsAtOnceGetWhatOneGets) {
  constexpr int kThreads = 16, kImages = 4;
  constexpr const char* kLoad = "imageWithDataMT(data as memoryblock) as NSImageVOQ";
  std::vector<HostObject> images;
  for (int i = 0; i < kImages; ++i)
    images.push_back(threadstest::NoiseImage(host(), 64 + 8 * i, 48, i % 2 == 1, 100 + i));
  std::vector<std::vector<std::optional<std::string>>> expected(kImages);
  std::vector<std::string> pngs;
  for (int i = 0; i < kImages; ++i) {
    for (const EncoderPair& e : kEncoders)
      expected[i].push_back(encode(images[i], e.threaded, ArgsFor(e)));
    pngs.push_back(*expected[i][2]);
    expected[i].push_back(tiffOf(shared(kLoad, {Value(host().memoryBlock(pngs[i]))})));
  }

  std::vector<std::vector<std::optional<std::string>>> got(kThreads);
  std::vector<HostObject> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.push_back(voqhost::newThread([&, t](const HostObject&) {
      const int i = t % kImages;
      for (const EncoderPair& e : kEncoders)
        got[t].push_back(encode(images[i], e.threaded, ArgsFor(e)));
      got[t].push_back(tiffOf(shared(kLoad, {Value(host().memoryBlock(pngs[i]))})));
    }));
  }
  for (HostObject& thread : threads) thread.call("Start");
  ASSERT_TRUE(voqhost::runThreadsToEnd(std::chrono::minutes(5)));
  EXPECT_GE(voqhost::threadCounts().switches, kThreads);
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE("host thread " + std::to_string(t));
    ASSERT_EQ(got[t].size(), expected[t % kImages].size());
    for (size_t k = 0; k < got[t].size(); ++k) {
      ASSERT_TRUE(got[t][k]) << "result " << k;
      EXPECT_TRUE(got[t][k] == expected[t % kImages][k]) << "result " << k << " differs";
    }
  }
}

}  // namespace
