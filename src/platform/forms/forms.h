#pragma once

// Everything a screen is built with.
#include "platform/forms/colour.h"
#include "platform/forms/controls.h"
#include "platform/forms/design.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/screen.h"
#include "platform/forms/sizer.h"
#include "platform/forms/wait.h"
