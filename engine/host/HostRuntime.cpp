/*
 * One pointer, shared by the whole process, is set and read without locking.
 */
#include "engine/host/HostRuntime.h"

namespace engine {
namespace {
HostRuntime* installedRuntime = nullptr;
}

HostRuntime* hostRuntime() { return installedRuntime; }
void setHostRuntime(HostRuntime* runtime) { installedRuntime = runtime; }

}  // namespace engine
