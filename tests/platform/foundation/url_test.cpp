// CFURL / NSURL: which strings are URLs, their parts, references against a base,
// file URLs and paths, FSRefs, and the path-component edits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "corefoundation/cf_url.h"
#include "foundation/ns_number.h"
#include "foundation/ns_string.h"
#include "foundation/ns_url.h"
#include "objc/objc.h"
#include "support/books.h"
#include "support/temp_folder.h"

namespace {

// The string is autoreleased, so a pool must be open; URLWithoutPool below therefore makes its
// string with alloc and init.
NSString* str(const std::string& text) { return NSString::stringWithUTF8String(text.c_str()); }
// Null becomes "<null>", which lets the tables tell a missing part from an empty one.
std::string text(NSString* s) { return s ? s->utf8() : "<null>"; }

// Releases a Create/Copy result at the end of the scope.
template <class T>
objc::Ref<T> adopt(T* p) {
  // Takes over the caller's reference without adding one. A Get result such as that of
  // CFURLGetString must not go in here, because its reference belongs to the URL.
  return objc::Ref<T>::adopt(p);
}

class URLTest : public voq::test::BooksTest {};

TEST_F(URLTest, WhichStringsAreURLs) {
  // Accepted as they stand: whole URLs, relative references, a query alone, an IPv6 host in
  // brackets, and schemes such as mailto and data that have no host.
  const char* valid[] = {
      "http://example.com/",
      "http://example.com/a%20b.png",
      "https://user:pw@example.com:8080/p?q=1&r=%C3%A9#frag",
      "file:///tmp/x.png",
      "file://localhost/tmp/x.png",
      "mailto:someone@example.com",
      "http://[::1]:80/",
      "relative/path.png",
      "../up",
      "?only=query",
      "ftp://ftp.example.com/pub/file;type=i",
      "data:,Hello%2C%20World",
  };
  for (const char* s : valid) {
    SCOPED_TRACE(s);
    auto url = adopt(CFURLCreateWithString(kCFAllocatorDefault, str(s), nullptr));
    ASSERT_TRUE(url);
    // The text comes back unchanged, with its percent escapes not decoded.
    EXPECT_EQ(text(CFURLGetString(url.get())), s);
    EXPECT_NE(NSURL::URLWithString(str(s)), nullptr);
  }
  // Reasons for refusal in this list: raw spaces and tabs, percent signs without two hex digits,
  // raw bytes beyond ASCII, a second #, a port that is no number, characters that must be escaped,
  // brackets outside a host or left open, and the empty string.
  const char* invalid[] = {
      "http://exa mple.com/",
      "http://example.com/a b.png",
      "http://example.com/%zz",
      "http://example.com/%4",
      "http://example.com/%",
      "http://ex\xC3\xA4mple.com/",
      "http://example.com/\xC3\xA9",
      "a#b#c",
      "http://host:port/",
      "http://host/<x>",
      "http://host/{x}",
      "http://host/a|b",
      "http://host/a\\b",
      "http://host/a\"b",
      "http://host/a^b",
      "http://host/a`b",
      "http://host/[x]",
      "http://[::1/",
      "",
      "http://example.com/\t",
  };
  for (const char* s : invalid) {
    SCOPED_TRACE(s);
    // Compared without adopt(), as a null result leaves nothing to release.
    EXPECT_EQ(CFURLCreateWithString(kCFAllocatorDefault, str(s), nullptr), nullptr);
    EXPECT_EQ(NSURL::URLWithString(str(s)), nullptr);
  }
  EXPECT_EQ(CFURLCreateWithString(kCFAllocatorDefault, nullptr, nullptr), nullptr);
  EXPECT_EQ(NSURL::URLWithString(nullptr), nullptr);
}

TEST_F(URLTest, PartsOfAURL) {
  // Expected parts, where "<null>" means the URL has none. Scheme and host keep their case. The
  // path is decoded and loses its trailing slash, so "/a/b/" gives "/a/b", but the root stays "/".
  // A name that merely starts with a dot has no extension, and "café.tar.gz" has just "gz".
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    const char* path;
    const char* last;
    const char* extension;
    bool file;
  } cases[] = {
      {"https://user@Example.com:8080/dir/pic%20one.PNG?size=2#top", "https", "Example.com",
       "/dir/pic one.PNG", "pic one.PNG", "PNG", false},
      {"http://example.com", "http", "example.com", "", "", "", false},
      {"http://example.com/", "http", "example.com", "/", "/", "", false},
      {"http://example.com/a/b/", "http", "example.com", "/a/b", "b", "", false},
      {"file:///tmp/caf%C3%A9.tar.gz", "file", "<null>", "/tmp/caf\xC3\xA9.tar.gz",
       "caf\xC3\xA9.tar.gz", "gz", true},
      {"FILE:///tmp/.hidden", "FILE", "<null>", "/tmp/.hidden", ".hidden", "", true},
      {"http://[fe80::1]:81/x", "http", "fe80::1", "/x", "x", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    NSURL* url = NSURL::URLWithString(str(c.url));
    ASSERT_NE(url, nullptr);
    EXPECT_EQ(text(url->scheme()), c.scheme);
    EXPECT_EQ(text(url->host()), c.host);
    EXPECT_EQ(text(url->path()), c.path);
    EXPECT_EQ(text(url->lastPathComponent()), c.last);
    EXPECT_EQ(text(url->pathExtension()), c.extension);
    // The scheme is matched without regard to case: "FILE" counts as a file URL although scheme()
    // returns it in capitals.
    EXPECT_EQ(url->isFileURL(), c.file);
    EXPECT_EQ(text(url->absoluteString()), c.url);
    // The NSURL goes straight into a Core Foundation call, without conversion. The Copy result is
    // owned, hence adopt().
    auto scheme = adopt(CFURLCopyScheme(url));
    EXPECT_EQ(text(scheme.get()), c.scheme);
  }
  NSURL* full = NSURL::URLWithString(str("https://example.com:8080/p?size=2#top"));
  ASSERT_NE(full->port(), nullptr);
  EXPECT_EQ(full->port()->integerValue(), 8080);
  // Null and not 80: a port that the URL does not name is not filled in from the scheme.
  EXPECT_EQ(NSURL::URLWithString(str("http://example.com/"))->port(), nullptr);
  EXPECT_EQ(text(full->query()), "size=2");
  EXPECT_EQ(text(full->fragment()), "top");
  // Decoded bytes that are no UTF-8 give no path string.
  EXPECT_EQ(NSURL::URLWithString(str("file:///tmp/%FF"))->path(), nullptr);
}

TEST_F(URLTest, ReferencesResolveAgainstTheirBase) {
  auto base = adopt(CFURLCreateWithString(kCFAllocatorDefault, str("http://a/b/c/d;p?q"), nullptr));
  // How much of the base survives depends on where the reference starts. "g" replaces the last
  // segment "d;p", "?y" keeps the path but replaces the query, and "#s" keeps both. "../../../g"
  // climbs one level more than the base has, and the surplus ".." is dropped. A reference with a
  // scheme of its own ignores the base.
  struct Case {
    const char* reference;
    const char* absolute;
  } cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"https://other/x", "https://other/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    auto url = adopt(CFURLCreateWithString(kCFAllocatorDefault, str(c.reference), base.get()));
    ASSERT_TRUE(url);
    EXPECT_EQ(text(url->absoluteString()), c.absolute);
    // The URL keeps the reference as written and its base beside it; the two are joined in
    // absoluteString() and in CFURLCopyAbsoluteURL(), whose result has no base any more.
    EXPECT_EQ(text(CFURLGetString(url.get())), c.reference);
    EXPECT_EQ(CFURLGetBaseURL(url.get()), base.get());
    auto absolute = adopt(CFURLCopyAbsoluteURL(url.get()));
    EXPECT_EQ(text(CFURLGetString(absolute.get())), c.absolute);
    EXPECT_EQ(CFURLGetBaseURL(absolute.get()), nullptr);
  }
}

TEST_F(URLTest, FileURLsAndPaths) {
  voq::test::TempFolder temp;
  // The path is escaped byte by byte, so é becomes %C3%A9. In "/tmp/100%/#1?.png" the characters
  // %, # and ? must be escaped, or they would read as an escape, a fragment and a query. The
  // directory flag adds a trailing slash, except to "/", which already ends in one.
  struct Case {
    std::string path;
    bool directory;
    std::string url;
  } cases[] = {
      {"/tmp/a b/caf\xC3\xA9.png", false, "file:///tmp/a%20b/caf%C3%A9.png"},
      {"/tmp/cafe\xCC\x81.png", false,
       "file:///tmp/cafe%CC%81.png"},  // decomposed stays decomposed
      {"/tmp/100%/#1?.png", false, "file:///tmp/100%25/%231%3F.png"},
      {"/tmp/folder", true, "file:///tmp/folder/"},
      {"/", true, "file:///"},
      {"/tmp/it's (1)+[2]:@;=.png", false, "file:///tmp/it's%20(1)+%5B2%5D:@;=.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto url = adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, str(c.path),
                                                   kCFURLPOSIXPathStyle, c.directory));
    ASSERT_TRUE(url);
    EXPECT_EQ(text(CFURLGetString(url.get())), c.url);
    EXPECT_TRUE(url->isFileURL());
    // The way back undoes the escapes and drops the slash that the directory flag added, which
    // gives the path of the table again.
    auto back = adopt(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
    const std::string expectedPath = c.path.size() > 1 && c.directory ? c.path : c.path;
    EXPECT_EQ(text(back.get()), expectedPath);
    UInt8 buffer[512];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url.get(), true, buffer, sizeof buffer));
    // Reads the buffer as a C string, so this also relies on the terminating zero that the call
    // writes.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), c.path);
    // The Foundation factory has to give the same URL as the Core Foundation call.
    EXPECT_EQ(text(NSURL::fileURLWithPath_isDirectory(str(c.path), c.directory)->absoluteString()),
              c.url);
  }

  // Without a flag, the file system decides; relative paths start at the working folder.
  temp.folder("sub");
  EXPECT_EQ(text(NSURL::fileURLWithPath(str(temp / "sub"))->absoluteString()),
            "file://" + temp.path() + "/sub/");
  // Nothing exists at this path, so it is taken for a file and gets no trailing slash.
  EXPECT_EQ(text(NSURL::fileURLWithPath(str(temp / "nothing"))->absoluteString()),
            "file://" + temp.path() + "/nothing");
  char here[4096];
  // The working folder belongs to the whole process. It is saved first, as there would be no way
  // back without it, and restored before the result is checked, so that a failed check cannot
  // leave later tests in the temporary folder.
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(temp.path().c_str()), 0);
  NSURL* relative = NSURL::fileURLWithPath(str("sub"));
  ASSERT_EQ(chdir(here), 0);
  // Read after the return to the old folder, so the URL must have fixed its starting point when it
  // was created.
  EXPECT_EQ(text(relative->path()), temp / "sub");

  EXPECT_EQ(NSURL::fileURLWithPath(str("")), nullptr);
  EXPECT_EQ(NSURL::fileURLWithPath(nullptr), nullptr);
  // The HFS path style is not supported and gives null.
  EXPECT_EQ(
      CFURLCreateWithFileSystemPath(kCFAllocatorDefault, str("/x"), kCFURLHFSPathStyle, false),
      nullptr);

  // The length counts bytes without the terminating zero: five for "/tmp/" and two for é.
  auto fromBytes = adopt(CFURLCreateFromFileSystemRepresentation(
      kCFAllocatorDefault, reinterpret_cast<const UInt8*>("/tmp/\xC3\xA9"), 7, false));
  EXPECT_EQ(text(CFURLGetString(fromBytes.get())), "file:///tmp/%C3%A9");
}

TEST_F(URLTest, FileSystemRepresentationRefusals) {
  auto web =
      adopt(CFURLCreateWithString(kCFAllocatorDefault, str("http://example.com/a"), nullptr));
  UInt8 buffer[64];
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(web.get(), true, buffer, sizeof buffer));
  // The escape %00 would decode to a zero byte, and a C path would end there, as "/tmp/a", which
  // names another file. The call refuses it instead.
  auto nul = adopt(CFURLCreateWithString(kCFAllocatorDefault, str("file:///tmp/a%00b"), nullptr));
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(nul.get(), true, buffer, sizeof buffer));
  auto file = adopt(CFURLCreateWithString(kCFAllocatorDefault, str("file:///tmp/abc"), nullptr));
  // "/tmp/abc" has 8 bytes and the terminating zero is the ninth. A buffer that is too small makes
  // the call fail; the path is not cut short.
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(file.get(), true, buffer, 8));  // needs 9
  EXPECT_TRUE(CFURLGetFileSystemRepresentation(file.get(), true, buffer, 9));
  EXPECT_FALSE(CFURLGetFileSystemRepresentation(nullptr, true, buffer, sizeof buffer));
}

TEST_F(URLTest, FSRefsAndReachability) {
  voq::test::TempFolder temp;
  const std::string file = temp.file("caf\xC3\xA9 1.png");
  FSRef ref;
  // Goes from path to FSRef to URL and back to an FSRef; noErr from FSCompareFSRefs means that
  // both name the same file.
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &ref, nullptr), noErr);
  auto url = adopt(CFURLCreateFromFSRef(kCFAllocatorSystemDefault, &ref));
  ASSERT_TRUE(url);
  EXPECT_EQ(text(CFURLGetString(url.get())), "file://" + temp.path() + "/caf%C3%A9%201.png");
  FSRef back;
  ASSERT_TRUE(CFURLGetFSRef(url.get(), &back));
  EXPECT_EQ(FSCompareFSRefs(&ref, &back), noErr);
  EXPECT_TRUE(CFURLResourceIsReachable(url.get(), nullptr));

  FSRef folder;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(temp.path().c_str()), &folder, nullptr),
            noErr);
  auto folderURL = adopt(CFURLCreateFromFSRef(kCFAllocatorSystemDefault, &folder));
  // An FSRef knows that it names a folder, so the URL gets the trailing slash that temp.path()
  // lacks.
  EXPECT_EQ(text(CFURLGetString(folderURL.get())), "file://" + temp.path() + "/");
  EXPECT_TRUE(CFURLHasDirectoryPath(folderURL.get()));

  auto missing = adopt(CFURLCreateWithFileSystemPath(kCFAllocatorDefault, str(temp / "missing.png"),
                                                     kCFURLPOSIXPathStyle, false));
  // A URL can name a file that does not exist, but an FSRef cannot.
  EXPECT_FALSE(CFURLGetFSRef(missing.get(), &back));
  // A marker that is not null and is never followed as a pointer. It shows that the call itself
  // stores null, even though it returns false.
  CFErrorRef error = reinterpret_cast<CFErrorRef>(1);
  EXPECT_FALSE(CFURLResourceIsReachable(missing.get(), &error));
  EXPECT_EQ(error, nullptr);
  auto web = adopt(CFURLCreateWithString(kCFAllocatorDefault, str("http://example.com/"), nullptr));
  EXPECT_FALSE(CFURLGetFSRef(web.get(), &back));
  EXPECT_FALSE(CFURLResourceIsReachable(web.get(), nullptr));
  FSRef zero{};
  EXPECT_EQ(CFURLCreateFromFSRef(kCFAllocatorDefault, &zero), nullptr);
  EXPECT_EQ(CFURLCreateFromFSRef(kCFAllocatorDefault, nullptr), nullptr);
}

TEST_F(URLTest, AppendingAndDeletingComponents) {
  auto folder =
      adopt(CFURLCreateWithString(kCFAllocatorDefault, str("file:///tmp/pictures/"), nullptr));
  // The component is escaped like a path: ? and # become %3F and %23, while a slash stays a
  // separator, so "a/b" adds two levels.
  struct Case {
    std::string component;
    bool directory;
    std::string url;
  } cases[] = {
      {"caf\xC3\xA9.png", false, "file:///tmp/pictures/caf%C3%A9.png"},
      {"cafe\xCC\x81.png", false, "file:///tmp/pictures/cafe%CC%81.png"},
      {"new folder", true, "file:///tmp/pictures/new%20folder/"},
      {"a/b", false, "file:///tmp/pictures/a/b"},
      {"50%?#", false, "file:///tmp/pictures/50%25%3F%23"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    auto url = adopt(CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder.get(),
                                                           str(c.component), c.directory));
    ASSERT_TRUE(url);
    EXPECT_EQ(text(CFURLGetString(url.get())), c.url);
    // With a slash inside, the last component would be only "b", so the comparison is left to the
    // other cases.
    if (c.component.find('/') == std::string::npos) {
      auto last = adopt(CFURLCopyLastPathComponent(url.get()));
      EXPECT_EQ(text(last.get()), c.component);  // the form given, composed or not
    }
  }
  // Without a trailing slash on the folder URL, and on web URLs with a query.
  NSURL* bare = NSURL::URLWithString(str("file:///tmp"));
  // A separator is put in where the URL has none, and NO keeps a slash off the end.
  EXPECT_EQ(text(bare->URLByAppendingPathComponent_isDirectory(str("x"), NO)->absoluteString()),
            "file:///tmp/x");
  NSURL* web = NSURL::URLWithString(str("http://example.com/a?q=1"));
  // The component goes at the end of the path, ahead of the query.
  EXPECT_EQ(text(web->URLByAppendingPathComponent(str("b"))->absoluteString()),
            "http://example.com/a/b?q=1");
  // Appending to a file URL asks the file system whether the result is a folder.
  voq::test::TempFolder temp;
  temp.folder("inner");
  NSURL* tempURL = NSURL::fileURLWithPath(str(temp.path()));
  // The URL gains a trailing slash because "inner" was created as a folder above.
  EXPECT_EQ(text(tempURL->URLByAppendingPathComponent(str("inner"))->absoluteString()),
            "file://" + temp.path() + "/inner/");

  // Normally the last segment goes and the slash before it stays, while query and fragment are
  // kept. The root has no segment to remove, and removing a ".." would lead down instead of up, so
  // in these two cases "../" is appended: "a/.." becomes "a/../../".
  struct Deletion {
    const char* from;
    const char* to;
  } deletions[] = {
      {"file:///tmp/pictures/x.png", "file:///tmp/pictures/"},
      {"file:///tmp/pictures/", "file:///tmp/"},
      {"file:///tmp", "file:///"},
      {"file:///", "file:///../"},
      {"http://example.com/a/b?q#f", "http://example.com/a/?q#f"},
      {"http://example.com/a/..", "http://example.com/a/../../"},
  };
  for (const Deletion& d : deletions) {
    SCOPED_TRACE(d.from);
    auto url = adopt(CFURLCreateWithString(kCFAllocatorDefault, str(d.from), nullptr));
    auto parent = adopt(CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url.get()));
    ASSERT_TRUE(parent);
    EXPECT_EQ(text(CFURLGetString(parent.get())), d.to);
  }
  EXPECT_EQ(
      CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder.get(), nullptr, false),
      nullptr);
  EXPECT_EQ(CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, nullptr), nullptr);
}

TEST_F(URLTest, EqualityAndTypeID) {
  auto a = adopt(CFURLCreateWithString(kCFAllocatorDefault, str("http://example.com/x"), nullptr));
  auto b = adopt(CFURLCreateWithString(kCFAllocatorDefault, str("http://example.com/x"), nullptr));
  auto c = adopt(CFURLCreateWithString(kCFAllocatorDefault, str("http://example.com/y"), nullptr));
  EXPECT_TRUE(CFEqual(a.get(), b.get()));
  EXPECT_FALSE(CFEqual(a.get(), c.get()));
  // a and b are separate objects with the same text; equal objects must have equal hashes to work
  // as members of hashed collections.
  EXPECT_EQ(CFHash(a.get()), CFHash(b.get()));
  EXPECT_EQ(CFGetTypeID(a.get()), CFURLGetTypeID());
  EXPECT_NE(CFURLGetTypeID(), CFGetTypeID(str("x")));
  // The Get rule: the string belongs to the URL and stays the same object.
  EXPECT_EQ(CFURLGetString(a.get()), CFURLGetString(a.get()));
}

// Core Foundation calls make nothing autoreleased, so they work where no pool is open.
TEST(URLWithoutPool, CreateAndCopyNeedNoPool) {
  // An open pool would take in stray autoreleased objects and hide what this test is looking for.
  ASSERT_EQ(NSAutoreleasePool::depth(), 0u);
  const long before = objc::totalLiveObjects();
  {
    // Made with alloc and init, and adopted, because str() would need a pool. The inner block ends
    // before the objects are counted again, so all references adopted in it are released by then.
    auto name = adopt(NSString::alloc()->initWithUTF8String("file:///tmp/caf%C3%A9/x.png"));
    auto url = adopt(CFURLCreateWithString(kCFAllocatorDefault, name.get(), nullptr));
    ASSERT_TRUE(url);
    auto last = adopt(CFURLCopyLastPathComponent(url.get()));
    auto path = adopt(CFURLCopyFileSystemPath(url.get(), kCFURLPOSIXPathStyle));
    auto scheme = adopt(CFURLCopyScheme(url.get()));
    auto extension = adopt(CFURLCopyPathExtension(url.get()));
    auto parent = adopt(CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url.get()));
    // Puts the removed component back on the parent, which must give the original URL: last holds
    // the decoded "x.png" and is escaped again on the way in.
    auto again = adopt(CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, parent.get(),
                                                             last.get(), false));
    auto absolute = adopt(CFURLCopyAbsoluteURL(again.get()));
    EXPECT_EQ(path->utf8(), "/tmp/caf\xC3\xA9/x.png");
    EXPECT_EQ(extension->utf8(), "png");
    // Compares with the text the test began with, so é has to come out as %C3%A9 again.
    EXPECT_TRUE(CFEqual(CFURLGetString(absolute.get()), name.get()));
    FSRef ref;
    EXPECT_FALSE(CFURLGetFSRef(url.get(), &ref));
  }
  EXPECT_EQ(NSAutoreleasePool::pendingObjects(), 0u);
  // The same count as before the block means that each object made by the calls was released; the
  // report lists what is still alive if not.
  EXPECT_EQ(objc::totalLiveObjects(), before) << objc::liveObjectReport();
}

}  // namespace
