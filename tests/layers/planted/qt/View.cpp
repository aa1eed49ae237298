#include "Sheet.h"

#include <QWidget>
