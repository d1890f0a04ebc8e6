// The logging library: assertions, logging, formatted text, registry
// helpers, thread start, call stacks and version records.
#pragma once

#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_debugstack.h"
#include "platform/twlog/tw_logger.h"
#include "platform/twlog/tw_registry.h"
#include "platform/twlog/tw_return.h"
#include "platform/twlog/tw_sprintf.h"
#include "platform/twlog/tw_thread.h"
#include "platform/twlog/tw_version.h"
