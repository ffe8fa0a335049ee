// Host configurations that need a process each: the kind of application, found from
// the application classes or, where a host has none of them, from the pictures met;
// a desktop host with console records, whose pictures the copy bound keeps from
// recursing; a system without the QuickDraw bundle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/host_kind.h"
#include "frame/host_version.h"
#include "frame/rb/host_function.h"
#include "host/api/host.h"
#include "host/api/isolated_process.h"
#include "host/api/pictures.h"
#include "objc/autorelease_pool.h"
#include "picture/picture_editor.h"
#include "support/temp_folder.h"

namespace {

using voqhost::AppKind;
using voqhost::ChildChecks;
using voqhost::HostObject;
using voqhost::PictureStorage;

REALpicture Pic(const HostObject& o) { return reinterpret_cast<REALpicture>(o.get()); }

voqhost::Host& StartBound(AppKind kind, PictureStorage pictures) {
  voqhost::Options options;
  options.kind = kind;
  options.pictures = pictures;
  options.companion = false;
  voqhost::Host& host = voqhost::Host::start(options);
  voq::setHostResolver(voqhost::Host::resolver());
  voq::setHostVersion(host.options().version.value_or(0));
  return host;
}

struct KindCase {
  const char* what;
  AppKind kind;
  PictureStorage pictures;
  bool desktop, console;  // after reading one picture
};

const KindCase kKinds[] = {
    {"desktop", AppKind::Desktop, PictureStorage::GWorld32, true, false},
    {"console", AppKind::Console, PictureStorage::ConsoleRecord, false, true},
    {"web", AppKind::Web, PictureStorage::ConsoleRecord, false, true},
    {"none_with_gworlds", AppKind::None, PictureStorage::GWorld32, true, false},
    {"none_with_console_records", AppKind::None, PictureStorage::ConsoleRecord, false, true},
};

class HostKinds : public ::testing::TestWithParam<KindCase> {};

// The application classes tell the kind; a host without them is told by its pictures.
TEST_P(HostKinds, AreFoundFromClassesOrPictures) {
  const KindCase& c = GetParam();
  voqhost::ChildResult result = voqhost::runIsolated([&] {
    voqhost::Host& host = StartBound(c.kind, c.pictures);
    ChildChecks check;
    objc::AutoreleasePool pool;
    {
      voq::PictureReader none;
      check.expect(!none.GetPictureReader(nullptr), "a nil picture");
      check.expectEq(host.calls("pluginObjectType"), 0L, "no detection for a nil picture");
    }
    HostObject pic = voqhost::newPicture(2, 2);
    {
      voq::PictureReader reader;
      check.expect(reader.GetPictureReader(Pic(pic)), "the picture is read");
      check.expectEq(reader.layout, c.console ? int32_t(voq::kRowTable32) : int32_t(voq::kXRGB32),
                     "layout");
    }
    check.expectEq(voq::IsDesktop, c.desktop, "IsDesktop");
    check.expectEq(voq::IsConsole, c.console, "IsConsole");
    // Asked for at each open while unknown: a host without the classes also opens the
    // copy it reads a console record through before the record tells the kind.
    const long asked = host.calls("pluginObjectType");
    check.expectEq(asked, c.kind == AppKind::None && c.console ? 6L : 3L, "the classes asked for");
    {
      voq::PictureReader again;
      check.expect(again.GetPictureReader(Pic(pic)), "read again");
    }
    check.expectEq(host.calls("pluginObjectType"), asked, "not again: the kind is known");
    check.expectEq(voqhost::descriptionLocks(pic), 0L, "descriptions unlocked");
    return check.exitCode();
  });
  EXPECT_TRUE(result.ok()) << result.output;
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.what); });

// A desktop application's console records are read through a copy that is a console
// record again: the copy is not copied once more, and reading fails.
TEST(PictureHosts, ACopyIsNeverCopiedAgain) {
  voqhost::ChildResult result = voqhost::runIsolated([] {
    voqhost::Host& host = StartBound(AppKind::Desktop, PictureStorage::ConsoleRecord);
    ChildChecks check;
    objc::AutoreleasePool pool;
    HostObject pic = voqhost::newPicture(2, 2);
    const long made = host.calls("newPicture");
    voq::PictureReader reader;
    check.expect(!reader.GetPictureReader(Pic(pic)), "nothing to read");
    check.expectEq(host.calls("newPicture"), made + 1, "one copy");
    check.expect(voq::IsDesktop && !voq::IsConsole, "still a desktop application");
    check.expectEq(voqhost::descriptionLocks(pic), 0L, "description unlocked");
    return check.exitCode();
  });
  EXPECT_TRUE(result.ok()) << result.output;
}

// Without the bundle, GWorld pictures cannot be opened; nothing else breaks.
TEST(PictureHosts, WithoutQuickDrawGWorldsStayClosed) {
  voq::test::TempFolder empty;
  voqhost::ChildResult result = voqhost::runIsolated([&] {
    setenv("VOQ_FRAMEWORKS_DIR", empty.path().c_str(), 1);
    voqhost::Host& host = StartBound(AppKind::Desktop, PictureStorage::GWorld32);
    ChildChecks check;
    objc::AutoreleasePool pool;
    const voqhost::Books before = host.books();
    {
      HostObject pic = voqhost::newPicture(2, 2);
      voq::PictureReader reader;
      check.expect(!reader.GetPictureReader(Pic(pic)), "no pixel map without QuickDraw");
      voq::PictureWriter writer;
      check.expect(!writer.NewPictureWriter(2, 2), "nor a writer");
      check.expectEq(voqhost::descriptionLocks(pic), 0L, "descriptions unlocked");
    }
    check.expectEq(voqhost::Host::unbalanced(before, host.books()), std::string(), "books");
    return check.exitCode();
  });
  EXPECT_TRUE(result.ok()) << result.output;
}

}  // namespace
