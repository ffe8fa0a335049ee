// The object model in one include.
#pragma once

#include "objc/autorelease_pool.h"
#include "objc/class.h"
#include "objc/message.h"
#include "objc/object.h"
#include "objc/types.h"
