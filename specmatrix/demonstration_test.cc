#include "demonstration.h"
#include <gtest/gtest.h>
