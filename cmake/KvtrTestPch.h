// The precompiled header of the test programs.
#include "KvtrPch.h"

#include <gtest/gtest.h>
