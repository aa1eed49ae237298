#pragma once

#include "Sheet.h"
