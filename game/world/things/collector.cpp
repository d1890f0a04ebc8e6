#include "game/world/things/collector.h"

namespace {

}  // namespace
