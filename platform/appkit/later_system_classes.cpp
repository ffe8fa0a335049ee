// The named classes that arrived after 10.5: NSUserNotification (10.8),
// NSDraggingImageComponent (10.7) and the Quartz framework's QuartzFilter,
// QCComposition and QCCompositionRepository, which an older system does not have.
#include <iterator>

#include "appkit/named_classes.h"
#include "objc/object.h"

namespace appkit {

#ifndef VOQ_OLDER_SYSTEM
namespace {

constexpr objc::ClassName kLaterSystemClasses[] = {
    {"NSUserNotification", "NSObject"},
    {"NSDraggingImageComponent", "NSObject"},
    {"QuartzFilter", "NSObject"},
    {"QCComposition", "NSObject"},
    {"QCCompositionRepository", "NSObject"},
};

}  // namespace

void registerLaterSystemClasses() {
  objc::registerClassNames({NSObject::classObject()}, std::begin(kLaterSystemClasses),
                           std::end(kLaterSystemClasses));
}
#else
void registerLaterSystemClasses() {}
#endif

}  // namespace appkit
