// Core Foundation in one include.
#pragma once

#include "corefoundation/cf_array.h"
#include "corefoundation/cf_base.h"
#include "corefoundation/cf_data.h"
#include "corefoundation/cf_dictionary.h"
#include "corefoundation/cf_number.h"
#include "corefoundation/cf_string.h"
