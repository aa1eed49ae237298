#pragma once

#include <QString>
#include "Letters.h"
