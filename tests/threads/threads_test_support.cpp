/*
 * Builds what the threaded tests share: reproducible noise images inside host objects, a thread
 * that can start no others, a timer and a host thread that count their turns, and a list of the
 * process's thread names. The counting pair runs from construction until stop(), which has to come
 * before its counts are compared.
 */
#include "threads_test_support.h"

#include <dirent.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <fstream>
#include <random>

#include "appkit/ns_bitmap_image_rep.h"
#include "appkit/ns_image.h"
#include "dispatch/dispatch.h"
#include "host/api/threads.h"

namespace threadstest {

bool OnDispatchPath() { return dispatch_async_f != nullptr; }

// The same seed and size give the same pixels, so separate runs can be compared byte for byte.
voqhost::HostObject NoiseImage(voqhost::Host& host, int width, int height, bool alpha,
                               unsigned seed) {
  const int samples = alpha ? 4 : 3;
  NSBitmapImageRep* rep =
      NSBitmapImageRep::alloc()
          ->initWithBitmapDataPlanes_pixelsWide_pixelsHigh_bitsPerSample_samplesPerPixel_hasAlpha_isPlanar_colorSpaceName_bytesPerRow_bitsPerPixel(
              nullptr, width, height, 8, samples, alpha, false, NSDeviceRGBColorSpace, 0,
              8 * samples);
  std::minstd_rand random(seed);
  for (int row = 0; row < height; ++row) {
    // Rows are found through bytesPerRow because passing 0 above leaves the stride to AppKit,
    // which may pad them.
    uint8_t* p = rep->bitmapData() + row * rep->bytesPerRow();
    for (int x = 0; x < width * samples; x += samples) {
      // Alpha is drawn first since it bounds the colours: with a = 99 each is random() % 100, so 0
      // to 99.
      const uint8_t a = alpha ? static_cast<uint8_t>(random() % 256) : 255;
      // Premultiplied: no component above alpha.
      for (int s = 0; s < 3; ++s) p[x + s] = static_cast<uint8_t>(random() % (a + 1));
      if (alpha) p[x + 3] = a;
    }
  }
  NSImage* image = NSImage::alloc()->initWithSize(
      NSMakeSize(static_cast<CGFloat>(width), static_cast<CGFloat>(height)));
  image->addRepresentation(rep);
  // The image retains the representation, so the reference from alloc is dropped here.
  rep->release();
  voqhost::HostObject object = host.newInstance("NSImageVOQ");
  // The object takes over the image's one reference.
  object.set("Handle", voqhost::Value(reinterpret_cast<long>(image)));
  return object;
}

#if defined(__x86_64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#endif

// The filter cannot be removed again, so call this on a thread that ends with the test. False
// means that no filter was installed.
bool RefuseThreadCreationOnThisThread() {
  // Jumps count the instructions to skip. A clone call skips two and clone3 skips one, both
  // landing on the final EAGAIN; other calls, or another architecture, reach an ALLOW.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EAGAIN & SECCOMP_RET_DATA)),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  // Without privileges the kernel accepts a filter only once this flag is set.
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
  // Without SECCOMP_FILTER_FLAG_TSYNC the filter binds this thread alone.
  return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

Bystanders::Bystanders()
    : timer_(voqhost::newTimer(1, 2, [this](const voqhost::HostObject&) { ++timerActions_; })),
      thread_(voqhost::newThread([this](const voqhost::HostObject&) {
        // The condition counts its own evaluations and ends the thread once finished_ is set.
        voqhost::runUntil([this] {
          ++threadSteps_;
          return finished_;
        });
      })) {
  thread_.call("Start");
}

Bystanders::~Bystanders() { stop(); }

// Later calls return at once, so the destructor may follow an explicit stop().
void Bystanders::stop() {
  if (finished_) return;
  // Set before the threads are run to their end, since the counting thread leaves its loop only on
  // this flag.
  finished_ = true;
  timer_.set("RunMode", voqhost::Value(0));
  voqhost::runThreadsToEnd();
}

std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return names;
  while (dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
    std::string name;
    // A thread that ended since the directory was read has no name to give and is left out.
    if (std::getline(comm, name)) names.push_back(name);
  }
  closedir(tasks);
  return names;
}

}  // namespace threadstest
