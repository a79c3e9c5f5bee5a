#include "combo_fixture.h"
