#include "frame/host_kind.h"

#include "frame/rb/rb_entry_points.h"

namespace voq {

bool IsDesktop = false;
bool IsConsole = false;

void DetectHostKind() {
  if (IsDesktop || IsConsole) return;
  REALclassRef application = REALGetClassRef("Application");
  REALclassRef webApplication = REALGetClassRef("WebApplication");
  REALclassRef consoleApplication = REALGetClassRef("ConsoleApplication");
  if (application) {
    IsDesktop = true;
  } else if (webApplication || consoleApplication) {
    IsConsole = true;
  }
}

}  // namespace voq
