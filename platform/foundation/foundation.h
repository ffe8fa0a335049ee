// Foundation in one include (with Core Foundation, whose objects are the same).
#pragma once

#include "corefoundation/corefoundation.h"
#include "foundation/ns_array.h"
#include "foundation/ns_data.h"
#include "foundation/ns_dictionary.h"
#include "foundation/ns_enumerator.h"
#include "foundation/ns_exception.h"
#include "foundation/ns_geometry.h"
#include "foundation/ns_log.h"
#include "foundation/ns_null.h"
#include "foundation/ns_number.h"
#include "foundation/ns_set.h"
#include "foundation/ns_string.h"
#include "foundation/ns_value.h"
#include "objc/objc.h"
